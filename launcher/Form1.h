#pragma once

#include <FL/Fl_Double_Window.H>

#include <memory>

#include "ScreenRes.h"
#include "quenda/Platform.h"

class Fl_Box;
class Fl_Button;
class Fl_Image;
class Fl_Widget;
class Vestara;

namespace Galvet {

class FlatCheckBox;
class FlatChoice;

// The launcher dialog: a preview, the screen resolution and three quality
// switches; Start plays the show in this process with those settings.
class Form1 : public Fl_Double_Window {
public:
    Form1(HINSTANCE hInstance, int nCmdShow);
    // Releases the player after the dialog's widgets are gone.
    ~Form1() override;

    // The first show loads the dialog's state from the options.
    void show() override;

private:
    void InitializeComponent();
    void onLoad();
    void loadSteps();
    void showPreview(const char* path);
    void onResolutionChanged();
    void onStart();
    void close();

    static void resolutionChanged(Fl_Widget*, void* form);
    static void startClicked(Fl_Widget*, void* form);
    static void exitClicked(Fl_Widget*, void* form);
    static void closeRequested(Fl_Widget* form, void*);

    HINSTANCE _hInstance;
    int _nCmdShow;
    std::unique_ptr<Vestara> _vestara;
    ScreenRes _screenRes{0, 0};
    bool loaded_ = false;

    // Owned by the window, as FLTK's children are.
    Fl_Box* pictureBox1 = nullptr;
    FlatChoice* _screenResolutionComboBox = nullptr;
    Fl_Box* label1 = nullptr;
    FlatCheckBox* _antialiasCheckBox = nullptr;
    FlatCheckBox* _bilinearFilterCheckBox = nullptr;
    FlatCheckBox* _fullscreenCheckBox = nullptr;
    Fl_Button* _exitButton = nullptr;
    Fl_Button* _startButton = nullptr;
    // The preview stretched to the picture box; the box only borrows it.
    std::unique_ptr<Fl_Image> preview_;
};

}  // namespace Galvet
