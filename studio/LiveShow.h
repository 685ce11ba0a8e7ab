// Keeps the loaded show in step with the editing model: a change of times or
// of a curve's keys goes straight into the loaded objects, any other change
// loads the model's text, so the picture always shows what would be saved.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

class Show;
class XEditModel;
class XInterval;

class LiveShow {
public:
    LiveShow(Show& show, const XEditModel& model) : show_(show), model_(model) {}

    // After a load: which loaded interval each written one is.
    void bind();
    // The interval's new times, into the loaded one.
    void intervalMoved(int layer, int interval);
    // The curve's keys as the model has them, into the loaded curve.
    void keysChanged(const std::string& curve);
    // Loads the model's text; false (the show as it was) when it does not load.
    bool loadModel();
    // Called around every load of the model's text, whoever asks for it: what
    // holds on to the loaded show (the clock holds its music) lets go before
    // and takes hold again after, told whether the text loaded.
    void onLoad(std::function<void()> before, std::function<void(bool loaded)> after) {
        before_ = std::move(before);
        after_ = std::move(after);
    }
    const Show& show() const { return show_; }

private:
    Show& show_;
    const XEditModel& model_;
    std::vector<std::vector<XInterval*>> intervals_;
    std::function<void()> before_;
    std::function<void(bool)> after_;  // by written layer, written interval
};
