#include "Form1.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_JPEG_Image.H>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>

#include "FlatCheckBox.h"
#include "FlatChoice.h"
#include "Style.h"
#include "ToolWindow.h"
#include "core/LoadWithinMemory.h"
#include "core/Vestara.h"
#include "core/XOptions.h"
#include "quenda/Quenda.h"

namespace Galvet {
namespace {

const int kClientWidth = 312;
const int kClientHeight = 165;
// Windows' default button size, which the layout assumes.
const int kButtonWidth = 75;
const int kButtonHeight = 23;

const char* const kResolutions[] = {"640x480", "800x600", "1024x768", "1280x1024", "1280x800", "1280x768"};

std::string describeImageFailure(const char* path, int failure) {
    const std::string where = std::filesystem::absolute(path).string();
    switch (failure) {
        case Fl_Image::ERR_FILE_ACCESS: return "no preview: " + where + " cannot be read";
        case Fl_Image::ERR_FORMAT: return "no preview: " + where + " is not a JPEG image";
        default: return "no preview: " + where + " holds no image";
    }
}

// Keeps FLTK's own loader messages off stderr while it is alive: the
// dialog says in one line of its own what went wrong with the preview.
class QuietImageLoading {
public:
    QuietImageLoading() : warning_(Fl::warning), error_(Fl::error) {
        Fl::warning = ignore;
        Fl::error = ignore;
    }
    ~QuietImageLoading() {
        Fl::warning = warning_;
        Fl::error = error_;
    }

private:
    static void ignore(const char*, ...) {}
    void (*warning_)(const char*, ...);
    void (*error_)(const char*, ...);
};

Fl_Button* flatButton(int x, int y, const char* text) {
    Fl_Button* button = new Fl_Button(x, y, kButtonWidth, kButtonHeight, text);
    button->box(FL_BORDER_BOX);
    button->down_box(FL_BORDER_BOX);
    button->selection_color(fl_darker(FL_BACKGROUND_COLOR));
    button->labelsize(kFontSize);
    return button;
}

FlatCheckBox* flatCheckBox(int x, int y, const char* text, bool checked) {
    FlatCheckBox* box = new FlatCheckBox(x, y, 152, 24, text);
    box->labelsize(kFontSize);
    box->value(checked ? 1 : 0);
    return box;
}

}  // namespace

Form1::Form1(HINSTANCE hInstance, int nCmdShow)
    : Fl_Double_Window(kClientWidth, kClientHeight, "Kalder Vestara Launcher"), _hInstance(hInstance),
      _nCmdShow(nCmdShow) {
    InitializeComponent();
}

// Children are created in tab order: FLTK moves the focus in child order.
void Form1::InitializeComponent() {
    begin();
    pictureBox1 = new Fl_Box(8, 16, 136, 112);
    pictureBox1->box(FL_NO_BOX);

    _screenResolutionComboBox = new FlatChoice(152, 24, 152, 21);
    _screenResolutionComboBox->textsize(kFontSize);
    for (const char* resolution : kResolutions) _screenResolutionComboBox->add(resolution);
    _screenResolutionComboBox->callback(resolutionChanged, this);
    _screenResolutionComboBox->when(FL_WHEN_CHANGED);

    label1 = new Fl_Box(152, 8, 100, 16, "Screen Resolution:");
    label1->box(FL_NO_BOX);
    label1->labelsize(kFontSize);
    label1->align(FL_ALIGN_TOP_LEFT | FL_ALIGN_INSIDE);

    _antialiasCheckBox = flatCheckBox(152, 56, "Antialias", false);
    _bilinearFilterCheckBox = flatCheckBox(152, 80, "Textures Bilinear Filtering", true);
    _fullscreenCheckBox = flatCheckBox(152, 104, "FullScreen", true);

    _exitButton = flatButton(8, 136, "Exit");
    _exitButton->callback(exitClicked, this);
    _startButton = flatButton(232, 136, "Start");
    _startButton->callback(startClicked, this);
    end();

    size_range(kClientWidth, kClientHeight, kClientWidth, kClientHeight);
    xclass("Galvet");
    callback(closeRequested);
    const int x = Fl::x() + (Fl::w() - kClientWidth) / 2;
    const int y = Fl::y() + (Fl::h() - kClientHeight) / 2;
    position(x, y);
}

Form1::~Form1() {
    // The widgets go with the window's base class; the player goes first,
    // so that its window closes before the dialog's display does.
    _vestara.reset();
}

void Form1::show() {
    if (!loaded_) {
        loaded_ = true;
        onLoad();
    }
    Fl_Double_Window::show();
    markAsToolWindow(*this);
}

// A failure leaves the dialog as far as it got; the user is told on stderr,
// so that an empty preview has an explanation.
void Form1::onLoad() {
    try {
        loadSteps();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Galvet: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "Galvet: the dialog could not be set up completely\n");
    }
}

void Form1::loadSteps() {
    _vestara.reset(new Vestara(_hInstance, _nCmdShow, nullptr));
    _vestara->loadXOptionsNoCreateWindow("options.xml");
    const XOptions& options = *_vestara->getXOptions();
    _antialiasCheckBox->value(options.antialiasing ? 1 : 0);
    _bilinearFilterCheckBox->value(options.bilinealFiltering ? 1 : 0);
    _fullscreenCheckBox->value(options.fullScreen ? 1 : 0);
    _screenRes = ScreenRes(options.width, options.height);
    // Selecting in code does not run the callback; the handler is called as
    // a selection by the user would call it.
    _screenResolutionComboBox->value(1);
    onResolutionChanged();
    copy_label(options.title.c_str());
    showPreview("capture.jpg");
}

void Form1::showPreview(const char* path) {
    std::unique_ptr<Fl_JPEG_Image> loaded;
    {
        QuietImageLoading quiet;
        loaded = std::make_unique<Fl_JPEG_Image>(path);
    }
    Fl_JPEG_Image& jpeg = *loaded;
    if (jpeg.fail()) throw std::runtime_error(describeImageFailure(path, jpeg.fail()));
    const Fl_RGB_Scaling scaling = Fl_RGB_Image::RGB_scaling();
    Fl_RGB_Image::RGB_scaling(FL_RGB_SCALING_BILINEAR);
    preview_.reset(jpeg.copy(pictureBox1->w(), pictureBox1->h()));
    Fl_RGB_Image::RGB_scaling(scaling);
    pictureBox1->image(preview_.get());
    pictureBox1->redraw();
}

void Form1::onResolutionChanged() {
    const Fl_Menu_Item* item = _screenResolutionComboBox->mvalue();
    if (item && item->label()) _screenRes.SetResolutionByString(item->label());
}

void Form1::onStart() {
    // Only a failed allocation leaves the dialog without a player.
    if (!_vestara) return;
    XOptions& options = *_vestara->getXOptions();
    options.antialiasing = _antialiasCheckBox->value() != 0;
    options.bilinealFiltering = _bilinearFilterCheckBox->value() != 0;
    options.fullScreen = _fullscreenCheckBox->value() != 0;
    options.width = _screenRes._width;
    options.height = _screenRes._height;
    hide();
    Fl::flush();
    // The show's archive is opened here: running out of memory ends as a broken show does.
    std::string error;
    if (!loadWithinMemory("options.xml", [&] { options.SetXOptions(_hInstance, _nCmdShow); }, error)) {
        _vestara->getQuenda()->Debug()->ShowMessageAndExit(error.c_str(), "Vestara Error");
    }
    // Gives the display a moment to take the dialog away.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    _vestara->loadVestaraTree("script\\demo.zrk");
    _vestara->playDemo();
    close();
}

void Form1::close() { hide(); }

void Form1::resolutionChanged(Fl_Widget*, void* form) { static_cast<Form1*>(form)->onResolutionChanged(); }

void Form1::startClicked(Fl_Widget*, void* form) { static_cast<Form1*>(form)->onStart(); }

void Form1::exitClicked(Fl_Widget*, void* form) { static_cast<Form1*>(form)->close(); }

// The window's close box closes the dialog; Escape, which FLTK also routes
// here, does not: the dialog has no cancel key.
void Form1::closeRequested(Fl_Widget* form, void*) {
    if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape) return;
    static_cast<Form1*>(form)->close();
}

}  // namespace Galvet
