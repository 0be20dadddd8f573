#pragma once

#include <functional>
#include <string>

#include "screens/ModalPanel.h"

/// A question with two answers, over whatever screen asks it: the question on a plate of
/// its own (one line, or two parted by a newline), the yes answer left, the no answer
/// right. Yes closes the panel and runs its action; no just closes it, and so does the
/// back key.
class ConfirmPanel : public ModalPanel {
public:
    static ConfirmPanel* create(const std::string& question, const std::string& yes, const std::string& no,
                                std::function<void()> onYes);
    ConfirmPanel() = default;

    engine::Node* yesButton() const { return yes_; }
    engine::Node* noButton() const { return no_; }

private:
    std::function<void()> onYes_;
    engine::Node* yes_ = nullptr;
    engine::Node* no_ = nullptr;
};
