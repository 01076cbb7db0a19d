#pragma once
// Shown while the host is busy: event 34 shows it, event 35 hides it, and neither reaches the
// listeners registered after it. A host that never answers cannot hold the screen: the dialog
// hides itself after its "Timeout" (seconds of the engine's clock, 60 unless the layout says).
#include "gui/Dialog.h"
#include "base/Event.h"

class WaitDlg : public Dialog, public EventObject {
public:
    static constexpr int kContentTag = 16;

    static WaitDlg* create();
    bool init() override;
    XmlNode xmlRoot() override;

    void onEnter() override;
    void onExit() override;
    bool processEvent(Event* e) override;

    void show() override;
    void hide() override;

    eng::Node* getContent() const { return content_; }
    float getTimeout() const { return timeout_; }
    void timedOut(float dt);

private:
    eng::Node* content_ = nullptr; // a child
    float timeout_ = 60;
};
