/*
 * Encodes pictures and sound as they come and interleaves them into one container file. `open` has
 * to succeed first, then `write` is called once for each picture with the samples that go with it,
 * and `finish` drains the encoders and completes the file. Both streams go through `encode`, which
 * shares one packet between them. Sound gathers in `pending_` until it fills an encoder frame,
 * since a picture's share of samples seldom matches that size. Timestamps are plain counts, of
 * pictures for video and of samples for audio.
 */
#include "VideoFileEncoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

#include "YuvConversion.h"

namespace {

// The encoder's speed against size. A capture shares the cores with the
// drawing, which a software renderer keeps busy: libx264's fastest preset
// costs about a third of "veryfast", for files about four times the size at
// the same quality (the rate factor sets that).
const char* const kPreset = "ultrafast";
const int64_t kAacBitRate = 192000;

// libx264's threads. A software renderer keeps two cores busy; on a machine
// of few more, threads of the encoder's own only take turns with it, while
// one, on the capture's encoder thread, fills the time the drawing leaves.
int encoderThreads() {
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    // Eight cores give 6 threads and four give 2. `hardware_concurrency` may return 0 when it
    // cannot tell, which gives 1.
    return cores > 3 ? cores - 2 : 1;
}

// FFmpeg's own messages, errors only, as one line of ours each.
void logErrors(void*, int level, const char* format, va_list args) {
    // FFmpeg's levels grow as messages matter less, so anything above the error level is dropped.
    if (level > AV_LOG_ERROR) return;
    char line[1024];
    std::vsnprintf(line, sizeof line, format, args);
    size_t n = std::strlen(line);
    while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r')) line[--n] = '\0';
    if (n > 0) std::fprintf(stderr, "vestara: ffmpeg: %s\n", line);
}

std::string errorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

}  // namespace

VideoFileEncoder::VideoFileEncoder(Container container, std::string path, std::string name)
    : container_(container), path_(std::move(path)), name_(std::move(name)) {
    // The log callback belongs to the whole process, so one call serves every encoder.
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_callback(logErrors); });
}

VideoFileEncoder::~VideoFileEncoder() {
    // `pb` is still set here only when the capture stopped before `finish` closed it. It has to be
    // closed before the context that holds it is freed; the streams are freed with that context.
    // The other calls accept null, so an `open` that failed halfway is cleaned up here too.
    if (output_ && output_->pb) avio_closep(&output_->pb);
    avformat_free_context(output_);
    avcodec_free_context(&video_);
    avcodec_free_context(&audio_);
    swr_free(&resampler_);
    av_frame_free(&picture_);
    av_frame_free(&sound_);
    av_packet_free(&packet_);
}

bool VideoFileEncoder::fail(const std::string& what, int code, std::string& error) const {
    // Only a negative `code` adds FFmpeg's own text; callers pass 0 when there is none. Returning
    // false lets them write `return fail(...)`.
    error = name_ + ": " + what + (code < 0 ? ": " + errorText(code) : std::string());
    return false;
}

bool VideoFileEncoder::open(const CaptureFormat& format, std::string& error) {
    format_ = format;
    // Chroma has half the width and height, so 853x480 is refused before anything is allocated.
    if (format.width % 2 != 0 || format.height % 2 != 0) {
        return fail("H.264 needs an even width and height, not " + std::to_string(format.width) + "x" +
                        std::to_string(format.height) + " (give --size)",
                    0, error);
    }
    const char* muxer = container_ == Container::Mp4 ? "mp4" : "matroska";
    int code = avformat_alloc_output_context2(&output_, nullptr, muxer, path_.c_str());
    if (code < 0) return fail(std::string("no ") + muxer + " writer in libavformat", code, error);
    packet_ = av_packet_alloc();
    // The encoders start before the file is opened, so one that fails leaves an existing file at
    // the path as it was. The header comes last because it records the streams' parameters.
    if (!openVideo(error) || (format.audio && !openAudio(error))) return false;
    code = avio_open(&output_->pb, path_.c_str(), AVIO_FLAG_WRITE);
    if (code < 0) return fail("cannot be written", code, error);
    AVDictionary* options = nullptr;
    // The index first: players start before the whole file has arrived.
    if (container_ == Container::Mp4) av_dict_set(&options, "movflags", "+faststart", 0);
    code = avformat_write_header(output_, &options);
    av_dict_free(&options);
    if (code < 0) return fail("cannot be written", code, error);
    return true;
}

bool VideoFileEncoder::openVideo(std::string& error) {
    // Asked for by name, because a search by codec id may return another H.264 encoder, and the
    // preset and rate factor below are libx264's options.
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (!codec) return fail("libavcodec has no H.264 encoder (libx264)", 0, error);
    videoStream_ = avformat_new_stream(output_, nullptr);
    video_ = avcodec_alloc_context3(codec);
    if (!videoStream_ || !video_) return fail("out of memory", AVERROR(ENOMEM), error);
    video_->width = format_.width;
    video_->height = format_.height;
    // One tick is one picture: at 60 frames a second, timestamp 90 is 1.5 s.
    video_->time_base = AVRational{1, format_.fps};
    video_->framerate = AVRational{format_.fps, 1};
    video_->pix_fmt = AV_PIX_FMT_YUV420P;
    // BT.709, limited range, as players expect of H.264 at any size.
    video_->color_range = AVCOL_RANGE_MPEG;
    video_->colorspace = AVCOL_SPC_BT709;
    video_->color_primaries = AVCOL_PRI_BT709;
    video_->color_trc = AVCOL_TRC_BT709;
    // Such containers keep the codec's headers once, apart from the packets. The flag must be set
    // before the encoder opens, and the parameters copied after, or the stream would lack them.
    if (output_->oformat->flags & AVFMT_GLOBALHEADER) video_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "preset", kPreset, 0);
    av_dict_set(&options, "crf", std::to_string(format_.quality).c_str(), 0);
    av_dict_set(&options, "threads", std::to_string(encoderThreads()).c_str(), 0);
    const int code = avcodec_open2(video_, codec, &options);
    av_dict_free(&options);
    if (code < 0) return fail("the H.264 encoder does not start", code, error);
    avcodec_parameters_from_context(videoStream_->codecpar, video_);
    // Only a wish: writing the header may choose another time base, which is why `encode`
    // rescales.
    videoStream_->time_base = video_->time_base;
    videoStream_->avg_frame_rate = video_->framerate;

    picture_ = av_frame_alloc();
    picture_->format = video_->pix_fmt;
    picture_->width = format_.width;
    picture_->height = format_.height;
    if (av_frame_get_buffer(picture_, 0) < 0) return fail("out of memory", AVERROR(ENOMEM), error);
    return true;
}

bool VideoFileEncoder::openAudio(std::string& error) {
    const bool flac = container_ == Container::Matroska;
    const AVCodec* codec = avcodec_find_encoder(flac ? AV_CODEC_ID_FLAC : AV_CODEC_ID_AAC);
    if (!codec) return fail(std::string("libavcodec has no ") + (flac ? "FLAC" : "AAC") + " encoder", 0, error);
    audioStream_ = avformat_new_stream(output_, nullptr);
    audio_ = avcodec_alloc_context3(codec);
    if (!audioStream_ || !audio_) return fail("out of memory", AVERROR(ENOMEM), error);
    const AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    av_channel_layout_copy(&audio_->ch_layout, &stereo);
    audio_->sample_rate = static_cast<int>(format_.rate);
    audio_->time_base = AVRational{1, audio_->sample_rate};
    if (flac) {
        // FLAC gets 24-bit samples carried in 32-bit integers; AAC below takes planar floats.
        audio_->sample_fmt = AV_SAMPLE_FMT_S32;
        audio_->bits_per_raw_sample = 24;
    } else {
        audio_->sample_fmt = AV_SAMPLE_FMT_FLTP;
        audio_->bit_rate = kAacBitRate;
    }
    if (output_->oformat->flags & AVFMT_GLOBALHEADER) audio_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int code = avcodec_open2(audio_, codec, nullptr);
    if (code < 0) return fail("the audio encoder does not start", code, error);
    avcodec_parameters_from_context(audioStream_->codecpar, audio_);
    audioStream_->time_base = audio_->time_base;

    // Rate and channels are the same on both sides, so only the sample format changes and as many
    // samples come out as go in.
    code = swr_alloc_set_opts2(&resampler_, &audio_->ch_layout, audio_->sample_fmt, audio_->sample_rate,
                               &audio_->ch_layout, AV_SAMPLE_FMT_FLT, audio_->sample_rate, 0, nullptr);
    if (code < 0 || swr_init(resampler_) < 0) return fail("libswresample cannot convert the music", code, error);
    // An encoder that takes frames of any length reports 0; 4096 is then the size used.
    const int frameSize = audio_->frame_size > 0 ? audio_->frame_size : 4096;
    sound_ = av_frame_alloc();
    sound_->format = audio_->sample_fmt;
    sound_->nb_samples = frameSize;
    sound_->sample_rate = audio_->sample_rate;
    av_channel_layout_copy(&sound_->ch_layout, &audio_->ch_layout);
    if (av_frame_get_buffer(sound_, 0) < 0) return fail("out of memory", AVERROR(ENOMEM), error);
    // The size stays fixed from here on: `write` and `encodeSamples` work out the frame size as
    // half of it.
    pending_.assign(2 * static_cast<size_t>(frameSize), 0.0f);
    return true;
}

bool VideoFileEncoder::encode(AVCodecContext* codec, AVStream* stream, AVFrame* frame, std::string& error) {
    // One frame in, then every packet that is ready out. The encoder may hold frames back, so no
    // packet at all is normal: EAGAIN means it wants more input, and EOF ends the drain that a
    // null frame starts.
    int code = avcodec_send_frame(codec, frame);
    if (code < 0) return fail("cannot be encoded", code, error);
    for (;;) {
        code = avcodec_receive_packet(codec, packet_);
        if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) return true;
        if (code < 0) return fail("cannot be encoded", code, error);
        // From the encoder's ticks to the stream's: with 1/60 and 1/15360, timestamp 3 becomes
        // 768.
        av_packet_rescale_ts(packet_, codec->time_base, stream->time_base);
        packet_->stream_index = stream->index;
        // This takes over the packet's data and leaves `packet_` blank, ready for the next round.
        code = av_interleaved_write_frame(output_, packet_);
        if (code < 0) return fail("cannot be written", code, error);
    }
}

bool VideoFileEncoder::write(const uint8_t* rgba, const float* stereo, uint32_t samples, std::string& error) {
    // The encoder may still hold the last picture's buffer; this gives the frame a new one then,
    // so that the conversion does not paint over a picture waiting to be encoded.
    int code = av_frame_make_writable(picture_);
    if (code < 0) return fail("out of memory", code, error);
    rgbaToYuv420(rgba, format_.width, format_.height, picture_->data, picture_->linesize);
    picture_->pts = picturePts_++;
    if (!encode(video_, videoStream_, picture_, error)) return false;
    if (!audio_) return true;
    const size_t frameSize = pending_.size() / 2;
    while (samples > 0) {
        // With frames of 1024 and 800 samples a picture, the first call stores 800; the second
        // adds 224, encodes a frame and keeps the other 576. `encodeSamples` sets `pendingFrames_`
        // back to 0, which makes room for the loop to go on.
        const size_t n = std::min<size_t>(samples, frameSize - pendingFrames_);
        std::memcpy(pending_.data() + 2 * pendingFrames_, stereo, n * 2 * sizeof(float));
        pendingFrames_ += n;
        stereo += 2 * n;
        samples -= static_cast<uint32_t>(n);
        if (pendingFrames_ == frameSize && !encodeSamples(false, error)) return false;
    }
    return true;
}

bool VideoFileEncoder::encodeSamples(bool last, std::string& error) {
    if (pendingFrames_ == 0 || (!last && pendingFrames_ * 2 < pending_.size())) return true;
    int code = av_frame_make_writable(sound_);
    if (code < 0) return fail("out of memory", code, error);
    const auto* in = reinterpret_cast<const uint8_t*>(pending_.data());
    code = swr_convert(resampler_, sound_->data, static_cast<int>(pendingFrames_), &in,
                       static_cast<int>(pendingFrames_));
    if (code < 0) return fail("the music cannot be converted", code, error);
    // Shorter than the buffer only for the last frame. The timestamp moves on by the same count,
    // so sound stays in step with the samples really given.
    sound_->nb_samples = static_cast<int>(pendingFrames_);
    sound_->pts = soundPts_;
    soundPts_ += static_cast<int64_t>(pendingFrames_);
    pendingFrames_ = 0;
    return encode(audio_, audioStream_, sound_, error);
}

bool VideoFileEncoder::finish(std::string& error) {
    // The rest of the samples goes in before the null frame, after which an encoder takes no more.
    // Both encoders must be empty before the trailer is written.
    if (audio_ && (!encodeSamples(true, error) || !encode(audio_, audioStream_, nullptr, error))) return false;
    if (!encode(video_, videoStream_, nullptr, error)) return false;
    int code = av_write_trailer(output_);
    if (code < 0) return fail("cannot be written", code, error);
    // Asked before closing, which sets `pb` to null, and after the trailer, so that it counts too.
    // A negative size, where it cannot be told, becomes 0.
    const int64_t size = avio_size(output_->pb);
    code = avio_closep(&output_->pb);
    if (code < 0) return fail("cannot be written", code, error);
    bytes_ = size > 0 ? static_cast<uint64_t>(size) : 0;
    return true;
}
