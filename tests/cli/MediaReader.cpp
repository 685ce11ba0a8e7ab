/*
 * Decodes a media file in one pass into memory, and measures how far two pictures differ.
 * readMedia opens the container, sets up a decoder for the best video stream and, where there is
 * one, the best audio stream, then sends each packet to the decoder of its stream. drain takes the
 * finished frames out and hands them to one Converter, which appends them to the Media as RGBA
 * pictures or stereo floats. The scaler and the resampler are built from the first frame of their
 * kind and kept for the later ones. After the last packet the decoders are flushed, so the frames
 * they still hold arrive too.
 */
#include "MediaReader.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <memory>
#include <stdexcept>

namespace {

// FFmpeg reports failure as a negative code, so zero and positive results pass, such as the sample
// count from swr_convert.
void check(int code, const char* what) {
    if (code >= 0) return;
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    throw std::runtime_error(std::string(what) + ": " + text);
}

struct Decoder {
    AVCodecContext* codec = nullptr;
    int stream = -1;
    ~Decoder() { avcodec_free_context(&codec); }
};

// Without a stream of this type the codec stays null, which readMedia takes as an error for video
// and as silence for audio. The negative stream number then matches no packet.
void open(AVFormatContext* format, AVMediaType type, Decoder& decoder) {
    decoder.stream = av_find_best_stream(format, type, -1, -1, nullptr, 0);
    if (decoder.stream < 0) return;
    const AVCodecParameters* parameters = format->streams[decoder.stream]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
    if (!codec) throw std::runtime_error("no decoder");
    decoder.codec = avcodec_alloc_context3(codec);
    check(avcodec_parameters_to_context(decoder.codec, parameters), "parameters");
    check(avcodec_open2(decoder.codec, codec, nullptr), "decoder");
}

class Converter {
public:
    ~Converter() {
        sws_freeContext(scaler_);
        swr_free(&resampler_);
    }
    void picture(const AVFrame* frame, Media& media) {
        if (!scaler_) {
            scaler_ = sws_getContext(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                     frame->width, frame->height, AV_PIX_FMT_RGBA, SWS_BICUBIC | SWS_ACCURATE_RND,
                                     nullptr, nullptr, nullptr);
            // A frame not tagged BT.709, an untagged one included, gets swscale's default matrix.
            const int* matrix =
                sws_getCoefficients(frame->colorspace == AVCOL_SPC_BT709 ? SWS_CS_ITU709 : SWS_CS_DEFAULT);
            // The source range follows the frame's tag, and the 1 asks for full-range output.
            // Brightness 0 and 1 << 16, which is 1.0 in 16.16 fixed point, for contrast and
            // saturation leave the picture unadjusted.
            sws_setColorspaceDetails(scaler_, matrix, frame->color_range == AVCOL_RANGE_JPEG, matrix, 1, 0, 1 << 16,
                                     1 << 16);
        }
        // Rows are packed without padding: 320x240 takes 1280 bytes a row, 307200 in all.
        std::vector<uint8_t> rgba(static_cast<size_t>(frame->width) * frame->height * 4);
        uint8_t* planes[1] = {rgba.data()};
        const int strides[1] = {frame->width * 4};
        sws_scale(scaler_, frame->data, frame->linesize, 0, frame->height, planes, strides);
        media.pictures.push_back(std::move(rgba));
    }
    void sound(const AVFrame* frame, Media& media) {
        if (!resampler_) {
            AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
            AVChannelLayout from = frame->ch_layout;  // the library takes them unqualified
            // Both rates are the same, so just the channel layout and the sample format change.
            check(swr_alloc_set_opts2(&resampler_, &stereo, AV_SAMPLE_FMT_FLT, frame->sample_rate, &from,
                                      static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr),
                  "resampler");
            check(swr_init(resampler_), "resampler");
        }
        const size_t at = media.sound.size();
        // With the rate kept, 1024 samples in give 1024 out for each of two channels: 2048 floats.
        media.sound.resize(at + 2 * static_cast<size_t>(frame->nb_samples));
        auto* out = reinterpret_cast<uint8_t*>(media.sound.data() + at);
        check(swr_convert(resampler_, &out, frame->nb_samples, const_cast<const uint8_t**>(frame->extended_data),
                          frame->nb_samples),
              "convert");
        // The largest frame counts, as the last one may be shorter.
        media.soundPacket = std::max(media.soundPacket, frame->nb_samples);
    }

private:
    SwsContext* scaler_ = nullptr;
    SwrContext* resampler_ = nullptr;
};

// One packet may give no frame or several, so this loops until the decoder wants more input or,
// once flushed, has nothing left.
void drain(Decoder& decoder, AVFrame* frame, Converter& converter, Media& media, bool video) {
    while (avcodec_receive_frame(decoder.codec, frame) >= 0) {
        if (video) {
            converter.picture(frame, media);
        } else {
            converter.sound(frame, media);
        }
        av_frame_unref(frame);
    }
}

}  // namespace

Media readMedia(const std::string& path) {
    AVFormatContext* format = nullptr;
    check(avformat_open_input(&format, path.c_str(), nullptr, nullptr), path.c_str());
    // Closes the file on a throw as well as on return. It is declared before the decoders, so it
    // is destroyed after them.
    std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> closing(format, [](AVFormatContext* f) {
        avformat_close_input(&f);
    });
    check(avformat_find_stream_info(format, nullptr), "stream info");
    Decoder video, audio;
    open(format, AVMEDIA_TYPE_VIDEO, video);
    open(format, AVMEDIA_TYPE_AUDIO, audio);
    if (!video.codec) throw std::runtime_error("no video stream");
    Media media;
    media.videoCodec = video.codec->codec->name;
    media.width = video.codec->width;
    media.height = video.codec->height;
    media.fps = av_q2d(format->streams[video.stream]->avg_frame_rate);
    if (audio.codec) {
        media.audioCodec = audio.codec->codec->name;
        media.soundRate = audio.codec->sample_rate;
    }
    Converter converter;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    while (av_read_frame(format, packet) >= 0) {
        Decoder* decoder = packet->stream_index == video.stream ? &video
                           : packet->stream_index == audio.stream ? &audio
                                                                  : nullptr;
        if (decoder) {
            avcodec_send_packet(decoder->codec, packet);
            drain(*decoder, frame, converter, media, decoder == &video);
        }
        av_packet_unref(packet);
    }
    for (Decoder* decoder : {&video, &audio}) {
        if (!decoder->codec) continue;
        // A null packet starts the flush; without it, frames held back for reordering would be
        // missing at the end.
        avcodec_send_packet(decoder->codec, nullptr);
        drain(*decoder, frame, converter, media, decoder == &video);
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    return media;
}

// If each colour byte is off by 5, the mean square is 25, and 10 * log10(65025 / 25) gives about
// 34.15 dB. Equal pictures give infinity; empty ones or ones of different sizes give 0.
double psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size() || a.empty()) return 0;
    double sum = 0;
    size_t n = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        if (i % 4 == 3) continue;  // alpha
        const double d = static_cast<double>(a[i]) - b[i];
        sum += d * d;
        ++n;
    }
    if (sum == 0) return INFINITY;
    return 10 * std::log10(255.0 * 255.0 / (sum / n));
}
