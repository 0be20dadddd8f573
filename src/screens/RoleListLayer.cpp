/*
 * Builds a modal panel showing a local page in a web view, with a close button below it. Creation
 * loads the page at once; the button and the back key both end in dismiss, which closes the panel
 * and then tells the opener through its callback.
 */
#include "screens/RoleListLayer.h"

#include "engine/Sprite.h"
#include "engine/WebView.h"
#include "host/GATrackingManager.h"

RoleListLayer* RoleListLayer::create(std::function<void()> closed) {
    auto* panel = engine::makeNode<RoleListLayer>();
    panel->closed_ = std::move(closed);
    panel->init();
    return panel;
}

bool RoleListLayer::init() {
    setName(kName);
    const engine::Size size = getContentSize();
    // These two edges stand in for the frame's right and bottom when its picture does not load. On
    // a 640 × 1136 panel they are 616 and 244, the edges of the bare page hung 20 below the top.
    float right = size.width / 2 + kPageWidth / 2;
    float bottom = size.height - 20 - kPageHeight;
    frame_ = engine::Sprite::create("list_frame.png");
    engine::Node* holder = frame_;
    if (frame_ != nullptr) {
        const engine::Size b = frame_->getContentSize();
        frame_->setPosition(size.width / 2, size.height - b.height / 2 - 20);
        right = frame_->getPositionX() + b.width / 2;
        bottom = frame_->getPositionY() - b.height / 2;
        addChild(frame_);
    }
    webView_ = engine::WebView::create({kPageWidth, kPageHeight});
    webView_->setAnchorPoint({0.5f, 0.5f});
    if (holder != nullptr) {
        // As a child of the frame the page is placed in the frame's own coordinates, not the
        // panel's.
        webView_->setPosition(holder->getContentSize().width / 2, holder->getContentSize().height / 2);
        holder->addChild(webView_);
    } else {
        webView_->setPosition(size.width / 2, size.height - 20 - kPageHeight / 2);
        addChild(webView_);
    }
    webView_->loadFile("index.html");

    closeButton_ = screens::makeButton("btn_close_off.png", "btn_close_on.png", Enums::SoundEffectType::Cancel,
                                       [this] { dismiss(); });
    if (closeButton_ != nullptr) {
        const engine::Size b = closeButton_->getContentSize();
        closeButton_->setPosition(right - b.width / 2, bottom - 20 - b.height / 2);
        addChild(closeButton_);
    }
    GATrackingManager::sendScreen("RoleListView");
    return true;
}

void RoleListLayer::dismiss() {
    if (closing_) return;  // a second press in the same frame closes nothing more
    // Set before close(), so a call that comes back here during closing returns at once.
    closing_ = true;
    close();
    if (closed_) closed_();
}

