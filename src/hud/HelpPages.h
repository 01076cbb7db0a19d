#pragma once
// The tutorial pages of a battle: full-screen overlays from the "gameHelp" document, each shown
// at most once per player and chained by their "next" links. While a chain shows, the game holds
// one pause and a tap anywhere (or the back key) moves on; when the chain ends the pause goes
// and the opening camera move starts.
#include "base/Event.h"
#include "core/Ref.h"
#include "data/Xml.h"
#include "scene/Director.h"
#include "scene/Node.h"
#include <map>

class ModalMenu;

class GHelpPage : public eng::Node {
public:
    // From one "Page" element: "id", "next", the optional "FadeColor" backdrop, its "Img"
    // pictures and "Label" texts.
    static GHelpPage* create(XmlNode page);

    int pageId() const { return id_; }
    int nextPageId() const { return next_; }
    void setNextPage(int id) { next_ = id; }
    bool isNeedShow() const { return needShow_; }
    void setNeedShow(bool on) { needShow_ = on; }
    // Visible; no longer needed.
    void show();
    // Off its parent (without clean-up) and invisible.
    void hide();

private:
    bool initWithXml(XmlNode page);
    int id_ = 0, next_ = -1;
    bool needShow_ = true;
};

class GameHelpMng : public eng::Ref, public EventObject {
public:
    static constexpr int kPageZ = 10004;

    // Created on first use: the pages of the help document, every one still to be seen, the
    // flags the profile kept laid over them.
    static GameHelpMng* getInstance();
    // Whether a page shows, without creating the manager.
    static bool isShowing();
    // Drops the instance (tests, a change of package).
    static void destroy();

    // Starts a chain at the page on the host; true when a page shows.
    bool show(int id, eng::Node* host);
    // The page of the running chain (or none): true when it shows, false when the chain ends.
    bool show(int id);
    // The current page's next page (only while the tap catcher is on screen).
    void nextPage();
    // The back key: every page counts as seen and the chain ends.
    void skip();
    void hide();
    bool isShow() const;
    GHelpPage* getPage(int id) const;
    GHelpPage* currentPage() const { return current_; }
    eng::Node* tapCatcher() const;
    // Every page to be shown again (true) or counted as seen (false).
    void reset(bool flag);

    // "Pages" with one "Page" per flag ("id", the flag as bool text).
    void serialize(XmlNode elem) const;
    // The flags of known ids from a "Pages" child; true.
    bool deserialize(XmlNode elem);

    // Registers for event 120 again (after the bus was cleared).
    void attach();
    bool processEvent(Event* e) override;

    ~GameHelpMng() override;

private:
    GameHelpMng();
    void loadPages();
    void keepFlags() const;
    void endChain();

    std::map<int, eng::RefPtr<GHelpPage>> pages_;
    std::map<int, int> needShow_;
    GHelpPage* current_ = nullptr; // held by pages_
    eng::Node* host_ = nullptr;    // the battle layer, only used while a chain runs
    eng::RefPtr<ModalMenu> catcher_;
    // What this chain took over: its one pause and the back-key callback found at its start.
    bool chain_ = false;
    bool backSaved_ = false;
    eng::Director::ViewBackCallback savedBack_;
};
