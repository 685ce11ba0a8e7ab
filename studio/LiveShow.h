// Keeps the loaded show in step with the editing model: every change is read
// into the loaded show item by item (loaded as a whole only where that cannot
// be done), so the picture always shows what would be saved.
#pragma once

#include <functional>
#include <utility>

class Show;
class XEditModel;

class LiveShow {
public:
    LiveShow(Show& show, const XEditModel& model) : show_(show), model_(model) {}

    // The model's text into the loaded show; false (the show as it was)
    // when it does not load.
    bool apply();
    // Called around a load of the model's text as a whole, whoever asks for
    // it: what holds on to the loaded show (the clock holds its music) lets
    // go before and takes hold again after, told whether the text loaded.
    // `edited` follows a change made in place.
    void onLoad(std::function<void()> before, std::function<void(bool loaded)> after, std::function<void()> edited) {
        before_ = std::move(before);
        after_ = std::move(after);
        edited_ = std::move(edited);
    }
    const Show& show() const { return show_; }

private:
    Show& show_;
    const XEditModel& model_;
    std::function<void()> before_;
    std::function<void(bool)> after_;
    std::function<void()> edited_;
};
