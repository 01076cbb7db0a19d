/*
 * Runs a prize wheel from the question whether a spin is due to the popup that shows the prize.
 * Opening it builds the nodes in loadingStep, then a scheduled finishLoading reads the server's
 * settings, fills items_ and draws it. A press reaches cbTwist, which waits, asks for a video or
 * calls spin; spin draws the sector, books the prize and only then turns the arrow towards it.
 * When the arrow has stopped, finishAnimation sends EventFortunePrize, and FortuneDlg answers by
 * showing itself and switching the wheel's buttons off until it is closed. The spin time, spin
 * count and video flag in user data link one spin to the next.
 */
#include "shop/FortuneWheel.h"
#include "audio/AudioEngine.h"
#include "base/CALog.h"
#include "base/CBDelegate.h"
#include "base/EventMng.h"
#include "base/HostCalls.h"
#include "base/HostServices.h"
#include "core/Random.h"
#include "data/Stringss.h"
#include "data/Text.h"
#include "data/XmlDB.h"
#include "gui/Buttons.h"
#include "gui/GuiCallbacks.h"
#include "gui/GuiFactory.h"
#include "gui/GuiXml.h"
#include "gui/ScreenFactories.h"
#include "gui/SceneMng.h"
#include "gui/UIMenu.h"
#include "gui/WaitDlg.h"
#include "ui/Menu.h"
#include "progress/LevelMng.h"
#include "progress/UserData.h"
#include "render/SpriteFrameCache.h"
#include "shop/ItemMng.h"
#include "shop/ServerData.h"
#include <cctype>
#include <climits>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>

GUI_CALLBACK(FortuneWheel, "cbTwist:", cbTwist)
GUI_CALLBACK(FortuneWheel, "cbClose:", cbClose)
GUI_CALLBACK(FortuneWheel, "onOfferWall:", onOfferWall)
GUI_CALLBACK(FortuneDlg, "cbBack:", cbBack)

namespace {
// The time is stored as text because it is 64-bit, the count as an int and the flag as a bool.
// spin() writes all three inside one batch; a rewarded video sets the flag on its own.
const char* const kLastTwist = "last_twist";
const char* const kTwistCount = "twistNumCount";
const char* const kWatchedVideo = "watchedVideo";
const char* const kSectorSound = "Sounds/fortune_sector_sound.wav";
const char* const kRewardSound = "Sounds/fortune_reward_popup.wav";

// Ids the document's words stand for.
constexpr int kFirstMap = 212, kLastMap = 228, kFirstTower = 111, kLastTower = 117;
constexpr int kFirstGems = 500, kLastGems = 504;

// A plain pointer that owns nothing. init sets it once the base is built, and onExit or the
// destructor clears it, so create() can refuse a second wheel.
FortuneWheel* gOpen = nullptr;

// The function object is created on first use, so setClock and now() can be called at any point of
// startup. An empty function means the system clock.
std::function<int64_t()>& clockFn() {
    static std::function<int64_t()> f;
    return f;
}

// A key without a text comes back as the key itself, so a missing translation shows up on screen
// instead of leaving a blank.
std::string localized(const char* key) {
    Text* t = Stringss::getInstance().getString(key);
    return t ? t->str() : std::string(key);
}

void playSound(const char* path) {
    eng::AudioEngine::instance().playEffect(path);
}

// Accepts null, so callers can pass getItem() straight in.
bool isGems(const Item* it) {
    return it && it->getItemID() >= kFirstGems && it->getItemID() <= kLastGems;
}

// What one entry of a prize set stands for; null for nothing (or nothing left to win).
Item* itemOfEntry(XmlNode entry) {
    ItemMng* items = ItemMng::getInstance();
    std::string text = xml_txt_str(entry);
    size_t a = text.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return nullptr;
    text = text.substr(a, text.find_last_not_of(" \t\r\n") - a + 1);
    // Only the first character is tested and atoi stops at the first non-digit. The cast matters:
    // isdigit is undefined for negative char values, which bytes above 127 can be.
    if (std::isdigit(static_cast<unsigned char>(text[0]))) return items->getItemByID(std::atoi(text.c_str()));
    if (text == "map") {
        for (int id = kFirstMap; id <= kLastMap; ++id) {
            Item* it = items->getItemByID(id);
            // Maps are offered in id order: owned or unknown ones are passed over, and the first
            // one left decides the result.
            if (!it || it->isPurchased()) continue;
            int level = LevelMng::getInstance()->levelFromItemId(id);
            // The same counters the battle keeps per level id.
            int wins = ud_get_int("lvl_win" + std::to_string(level), 0);
            int losses = ud_get_int("lvl_defeat" + std::to_string(level), 0);
            if (wins >= xml_attr_int(entry, "win", 0) && losses >= xml_attr_int(entry, "lose", 0)) return it;
            // Too few wins or losses on this map ends the search. Going on to the next id would
            // offer a later map before the player has earned this one.
            return nullptr;
        }
        return nullptr;
    }
    if (text == "tower") {
        std::vector<Item*> open;
        for (int id = kFirstTower; id <= kLastTower; ++id)
            if (Item* it = items->getItemByID(id); it && !it->isPurchased()) open.push_back(it);
        if (open.empty()) return nullptr;
        // The range is inclusive at both ends, hence size - 1; the empty list has already
        // returned, so the upper bound is at least 0.
        return open[size_t(eng::randomInt(0, int(open.size()) - 1))];
    }
    return nullptr;
}

// Every UI menu under the node is served at that priority.
void setMenuPriority(eng::Node* root, int priority, int depth = 0) {
    // The root counts as depth 0, so menus nested more than 32 levels below it keep their
    // priority. The cap also bounds the recursion.
    if (!root || depth > 32) return;
    if (auto* m = dynamic_cast<UIMenu*>(root)) m->setTouchPriority(priority);
    for (eng::Node* c : root->getChildren())
        setMenuPriority(c, priority, depth + 1);
}

// Calls fn for the root itself as well as for its descendants, parents before children, with the
// same depth cap as setMenuPriority.
void forEachLabelButton(eng::Node* root, const std::function<void(UIScaleLabelButton*)>& fn, int depth = 0) {
    if (!root || depth > 32) return;
    if (auto* b = dynamic_cast<UIScaleLabelButton*>(root)) fn(b);
    for (eng::Node* c : root->getChildren())
        forEachLabelButton(c, fn, depth + 1);
}

// Labels of changing length (a countdown, the same word in three languages) sit in the
// middle of their buttons, a little above the buttons' shadow.
void centreButtonLabels(eng::Node* root) {
    forEachLabelButton(root, [](UIScaleLabelButton* b) {
        if (eng::LabelTTF* l = b->getLabel()) {
            eng::Size sz = b->getContentSize();
            l->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
            b->setLabelOffset(eng::Vec2(sz.width / 2, sz.height / 2 + 2));
        }
    });
}

// Passing null through lets lookups be chained, as in childByTag(childByTag(root, kButtonsTag),
// kSpinTag): a missing parent gives null instead of a crash.
eng::Node* childByTag(eng::Node* n, int tag) {
    return n ? n->getChildByTag(tag) : nullptr;
}
} // namespace

// --- FortuneArrow ----------------------------------------------------------------------------

FortuneArrow* FortuneArrow::create() {
    return eng::createNode<FortuneArrow>();
}

bool FortuneArrow::init() {
    // A missing frame leaves an empty arrow: the wheel still turns and pays.
    if (!initWithSpriteFrameName("arrow.png") && !eng::Sprite::init()) return false;
    // A pivot a tenth of the arrow's height below its lower edge makes the arrow circle the
    // wheel's centre at a small distance instead of turning about its own middle.
    setAnchorPoint(eng::Vec2(0.5f, -0.1f));
    return true;
}

// Index 0 covers the angles from 45 up to 90, index 1 those from 90, and so on round to 7, which
// covers 0 up to 45. Angle 100 gives 55 and so 1; angle 22 gives -23, whose quotient floors to -1
// and wraps to 7.
int FortuneArrow::sectorOf(float angle) {
    // Converting an infinity or NaN to an integer is undefined, so such angles are answered before
    // the cast.
    if (!std::isfinite(angle)) return 0;
    long long a = static_cast<long long>(std::trunc(double(angle) - 45)) % 360;
    // The remainder keeps the sign of a, so it runs from -359 to 359. Floor takes that to -8 … 7,
    // and adding 8 to the negatives brings it into 0 … 7; plain integer division would round -23 /
    // 45 to 0 instead.
    int s = int(std::floor(double(a) / 45));
    return s < 0 ? s + 8 : s;
}

// The rotation action calls this for each step of the turn, so sound and highlight follow the
// arrow without a timer of their own.
void FortuneArrow::setRotation(float deg) {
    eng::Sprite::setRotation(deg);
    int s = sectorOf(deg);
    // Most steps stay within one sector; without this return the tick would sound on each of them.
    if (s == index_) return;
    // The first placement is silent: only passing from one sector to the next ticks.
    if (index_ >= 0) playSound(kSectorSound);
    index_ = s;
    if (!sector_) return;
    // With fewer colours than sectors, the highlight keeps its last colour in the sectors that
    // have none.
    if (size_t(s) < colors_.size()) sector_->setColor(colors_[size_t(s)]);
    sector_->setRotation(float(s) * 45);
}

// --- FortuneEase -----------------------------------------------------------------------------

FortuneEase* FortuneEase::create(eng::ActionInterval* inner) {
    auto* e = new FortuneEase();
    // The action is not yet in the autorelease pool at this point, so a failed start has to delete
    // it by hand.
    if (!e->initWithAction(inner)) {
        delete e;
        return nullptr;
    }
    return eng::autoreleased(e);
}

// Maps 0 to 0 and 1 to 1, so the turn ends exactly at the planned angle. At t = 0.5 the value is
// about 0.82: half of the time covers over four fifths of the way.
float FortuneEase::ease(float t) const {
    return std::sin(std::pow(t, 0.7f) * 1.5707964f);
}

// --- FortuneDlg ------------------------------------------------------------------------------

FortuneDlg* FortuneDlg::create() {
    return eng::createNode<FortuneDlg>();
}

XmlNode FortuneDlg::xmlRoot() {
    return menuLayout("FortuneItem");
}

bool FortuneDlg::init() {
    CALog("FortuneDlg::init");
    if (!Dialog::init()) return false;
    // content_ stays null when the layout lacks this node, which is why the other methods test it
    // before use.
    content_ = getChildByTag(kContentTag);
    centreButtonLabels(content_);
    return true;
}

void FortuneDlg::onEnter() {
    Dialog::onEnter();
    // Listening starts when the dialog enters the stage and ends in onExit, so events cannot reach
    // it after it has left.
    AddEventListener(EventFortunePrize, this);
    AddEventListener(EventLanguageChanged, this);
}

void FortuneDlg::onExit() {
    CALog("FortuneDlg::onExit");
    RemoveAllEventListener(this);
    Dialog::onExit();
}

bool FortuneDlg::processEvent(Event* e) {
    if (!e) return false;
    if (e->id == EventFortunePrize) {
        // prize_ is a counted reference, so the item outlives the event and the wheel's own list
        // for as long as the dialog shows it.
        prize_ = static_cast<Item*>(e->data);
        if (prize_) show();
        return true;
    }
    if (e->id == EventLanguageChanged) updateTexts();
    return false;
}

// Heading and button are translated even with no prize set, so a language change while the dialog
// is hidden is not lost; name and description need a prize.
void FortuneDlg::updateTexts() {
    if (!content_) return;
    if (auto* heading = dynamic_cast<eng::LabelTTF*>(content_->getChildByTag(kHeadingTag)))
        heading->setString(localized("fortune_won"));
    forEachLabelButton(content_, [](UIScaleLabelButton* b) { b->setString(localized("fortune_collect")); });
    if (!prize_) return;
    if (auto* name = dynamic_cast<eng::LabelTTF*>(content_->getChildByTag(kNameTag)))
        name->setString(prize_->getName());
    if (auto* desc = dynamic_cast<eng::LabelTTF*>(content_->getChildByTag(kDescTag)))
        desc->setString(prize_->getDesc());
}

// Needs prize_ to be set first, which processEvent does; without a prize the call has no effect.
void FortuneDlg::show() {
    if (!prize_) return;
    if (eng::Node* holder = childByTag(content_, kPictureTag)) {
        // The new picture takes the place and size of the one it replaces.
        eng::Node* old = holder->getChildByTag(kPictureTag);
        eng::Vec2 pos = old ? old->getPosition() : eng::Vec2();
        float scale = old ? old->getScaleX() : 1;
        if (old) holder->removeChild(old);
        if (eng::Sprite* icon = createSprite(prize_->getIcon())) {
            icon->setPosition(pos);
            icon->setScale(scale);
            // The icon takes the same tag as the picture it replaces, so the next show() can find
            // it and read its position and scale.
            holder->addChild(icon, 0, kPictureTag);
        }
    }
    updateTexts();
    if (content_) content_->setVisible(true);
    Dialog::show();
    if (auto* wheel = dynamic_cast<FortuneWheel*>(getParent())) wheel->setButtonsEnabled(false);
    // An earlier popup animation that is still running would fight the new one over the scale, so
    // it is stopped before the scale goes back to 0.
    stopAllActions();
    setScale(0);
    runAction(eng::EaseBackOut::create(eng::ScaleTo::create(0.4f, 1)));
}

// Drops the prize and gives the wheel its buttons back, the reverse of show(). Without a wheel as
// parent the button step is skipped.
void FortuneDlg::hide() {
    if (content_) content_->setVisible(false);
    prize_.reset();
    Dialog::hide();
    if (auto* wheel = dynamic_cast<FortuneWheel*>(getParent())) wheel->setButtonsEnabled(true);
}

void FortuneDlg::cbBack(eng::Ref* sender) {
    (void)sender;
    // The back key also lands here, so a press while the dialog is hidden has to be ignored.
    if (!isShown()) return;
    hide();
    // The spin that led here has changed the wheel's state, and time has passed while the dialog
    // was up, so the texts are worked out again.
    if (auto* wheel = dynamic_cast<FortuneWheel*>(getParent())) wheel->updateTexts();
}

// --- FortuneWheel: the state that carries across runs -----------------------------------------

void FortuneWheel::setClock(std::function<int64_t()> clock) {
    clockFn() = std::move(clock);
}

int64_t FortuneWheel::now() {
    if (clockFn()) return clockFn()();
    return int64_t(std::time(nullptr));
}

// Text without leading digits and numbers out of range both give 0. That lies so far in the past
// that a spin is normally due.
int64_t FortuneWheel::lastTwist() {
    // 64-bit text; an older file's int reads the same, anything unreadable as never spun.
    std::string text = ud_get_string(kLastTwist, "0");
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || end == text.c_str()) return 0;
    return int64_t(v);
}

// A negative count from the file is read as 0, because the count picks the prize set and decides
// whether a spin is free.
int FortuneWheel::twistCount() {
    int n = ud_get_int(kTwistCount, 0);
    return n < 0 ? 0 : n;
}

int64_t FortuneWheel::getDeltaTime() {
    int64_t last = lastTwist(), t = now();
    // Both are seconds since 1970: far from the ends of the range, so this cannot overflow
    // unless a file holds nonsense, which then counts as long ago.
    if ((last < 0 && t > INT64_MAX + last) || (last > 0 && t < INT64_MIN + last)) return INT64_MAX;
    return t - last;
}

namespace {
// A negative setting becomes 0, which means no wait between spins at all.
int64_t twistTimeNow() {
    int t = getServerData().twistTime;
    return t < 0 ? 0 : t;
}

// With between = 600, an elapsed time of 599 still waits and 600 does not. Once the wait is over,
// counts 0 and 1 are free; from 2 on the watched flag decides.
int stateFor(int64_t elapsed, int64_t between) {
    // A clock set back (elapsed < 0) makes a spin due rather than a wait of unknown length.
    if (elapsed >= 0 && elapsed < between) return FortuneWheel::StateWait;
    if (ud_get_bool(kWatchedVideo, false) || FortuneWheel::twistCount() < 2) return FortuneWheel::StateFree;
    return FortuneWheel::StateVideo;
}
} // namespace

int FortuneWheel::fortuneState() {
    return stateFor(getDeltaTime(), twistTimeNow());
}

bool FortuneWheel::needShowFortune() {
    int s = fortuneState();
    CALog("FortuneState %d", s);
    return s == StateFree || s == StateVideo;
}

int64_t FortuneWheel::secondsToNextSpin() {
    int64_t elapsed = getDeltaTime(), between = twistTimeNow();
    if (elapsed < 0 || elapsed >= between) return 0;
    return between - elapsed;
}

std::string FortuneWheel::formatCountdown(int64_t seconds) {
    if (seconds < 0) seconds = 0;
    // Two digits of hours are all the button has room for.
    if (seconds > 99 * 3600 + 59 * 60 + 59) seconds = 99 * 3600 + 59 * 60 + 59;
    char buf[16];
    // After the clamp the text is at most 99:59:59, eight characters and the terminator, so it
    // fits the buffer. 3725 seconds give 01:02:05.
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", int(seconds / 3600), int(seconds / 60 % 60),
                  int(seconds % 60));
    return buf;
}

// --- the prizes --------------------------------------------------------------------------------

FortuneList FortuneWheel::itemsForSpin(XmlNode doc, int spinCount) {
    FortuneList list;
    XmlNode first = xml_child_first(doc);
    XmlNode set = first;
    // Steps forward once per spin already made and stops at the last set. With three sets, counts
    // 0, 1 and 2 use them in turn, and higher counts stay on the third.
    for (int i = 0; i < spinCount && set; ++i) {
        XmlNode next = xml_next(set);
        if (!next) break;
        set = next;
    }
    for (XmlNode e = xml_child_first(set); e; e = xml_next(e)) {
        Item* it = itemOfEntry(e);
        // Owned items are left out, so the list can be shorter than the set, or empty;
        // arrangeSectors makes up for that.
        if (!it || it->isPurchased()) continue;
        list.emplace_back(new FortuneItem(it, xml_attr_bool(e, "canWin", false)));
        // The list's RefPtr holds its own reference; this gives back the one that came from new,
        // which would otherwise leak the entry.
        list.back()->release();
    }
    return list;
}

// Returns the first unlocked repeatable gem item, else the first unlocked repeatable item of
// another kind, else null. Callers must handle null.
Item* FortuneWheel::fallbackPrize() {
    Item* any = nullptr;
    for (Item* it : ItemMng::getInstance()->getItems()) {
        if (it->getType() != Item::kRepeatable || it->isLocked()) continue;
        if (isGems(it)) return it;
        if (!any) any = it;
    }
    return any;
}

void FortuneWheel::updateAllItems() {
    items_ = itemsForSpin(XmlDB::getInstance()->getDoc(XmlDBFortune), twistCount());
}

namespace {
// Looks at the first eight entries only, since later ones have no sector and cannot be drawn.
bool winnerOnWheel(const FortuneList& items) {
    for (size_t i = 0; i < items.size() && i < size_t(FortuneWheel::kSectors); ++i)
        if (items[i]->getCanWin()) return true;
    return false;
}

// Changes marks only, not the order or the length. Outside the hero's spin it leaves the set's own
// marks alone as soon as it meets one, and the two fallbacks below run only when none was met.
void markWinners(FortuneList& items, int spinCount, int heroSpin) {
    // An owned hero replaces the count with -1, so a spin number of 0 or more no longer matches
    // and the set's own marks apply.
    int k = ItemMng::getInstance()->isPurchased(FortuneWheel::kHeroItem) ? -1 : spinCount;
    FortuneItem* lastGems = nullptr;
    bool met = false;
    for (const auto& fi : items) {
        if (k == heroSpin) {
            // On the hero's spin the marks of the set are overwritten: every other prize becomes
            // unwinnable. If the hero is not in the list, nothing is marked here and lastGems
            // stays null, so the repeatable fallback decides.
            fi->setCanWin(fi->getItem() && fi->getItem()->getItemID() == FortuneWheel::kHeroItem);
            met = met || fi->getCanWin();
            continue;
        }
        if (isGems(fi->getItem())) lastGems = fi.get();
        if (fi->getCanWin()) {
            met = true;
            break;
        }
    }
    if (!met && lastGems) {
        lastGems->setCanWin(true);
        met = true;
    }
    // Nothing on the wheel can be won (no gems either): any repeatable prize becomes the
    // prize, so a spin always ends.
    if (!met)
        for (const auto& fi : items)
            if (fi->getItem() && fi->getItem()->getType() == Item::kRepeatable) {
                fi->setCanWin(true);
                break;
            }
}

void fillUp(FortuneList& items) {
    if (items.size() >= size_t(FortuneWheel::kSectors)) return;
    Item* fill = FortuneWheel::fallbackPrize();
    // Without a filler the list stays short, so code that indexes it by sector has to check the
    // size.
    if (!fill) {
        CALog("FortuneWheel: no prize to fill the wheel with");
        return;
    }
    CALog("FortuneWheel: %d prizes, filled to %d", int(items.size()), FortuneWheel::kSectors);
    bool winnable = false;
    for (const auto& fi : items)
        winnable = winnable || fi->getCanWin();
    // The filler wins only where nothing of the set can.
    while (items.size() < size_t(FortuneWheel::kSectors)) {
        // The fillers are separate entries that share one Item. When the set has no winner, each
        // of them can win.
        items.emplace_back(new FortuneItem(fill, !winnable));
        items.back()->release();
    }
}

// Swaps n random pairs, which may repeat or pick the same entry twice. For an empty list the loop
// does not run, so randomInt is not asked for a range ending at -1.
void shuffle(FortuneList& items) {
    int n = int(items.size());
    for (int i = 0; i < n; ++i) {
        int a = eng::randomInt(0, n - 1), b = eng::randomInt(0, n - 1);
        std::swap(items[size_t(a)], items[size_t(b)]);
    }
}
} // namespace

// The order matters: marks come first because fillUp reads them to decide whether its fillers can
// win, and shuffling comes last so that the fillers are spread out too.
void FortuneWheel::arrangeSectors(FortuneList& items, int spinCount, int heroSpin) {
    markWinners(items, spinCount, heroSpin);
    // Eight sectors always: a short set is filled up with a prize that can be won again.
    fillUp(items);
    if (items.empty()) return;
    shuffle(items);
    for (int i = 0; i < kMaxShuffles && !winnerOnWheel(items); ++i)
        shuffle(items);
    if (winnerOnWheel(items)) return;
    // Bad luck or a winner only behind the first eight: move one onto the wheel.
    for (size_t i = size_t(kSectors); i < items.size(); ++i)
        if (items[i]->getCanWin()) {
            std::swap(items[i], items[size_t(eng::randomInt(0, kSectors - 1))]);
            return;
        }
}

bool FortuneWheel::haveWinItem() const {
    return winnerOnWheel(items_);
}

void FortuneWheel::checkWinItems() {
    markWinners(items_, twistCount(), heroSpin_);
}

void FortuneWheel::shuffleItems() {
    shuffle(items_);
}

void FortuneWheel::sortItems() {
    arrangeSectors(items_, twistCount(), heroSpin_);
}

void FortuneWheel::updateWheel() {
    // The list is read first, then marked and shuffled, and drawn last; pictures drawn before the
    // shuffle would show prizes in the wrong sectors.
    updateAllItems();
    sortItems();
    updateItemsUI();
}

void FortuneWheel::updateItemsUI() {
    eng::Node* pictures = childByTag(getChildByTag(kRootTag), kPicturesTag);
    if (!pictures) return;
    if (badges_) {
        // All count badges hang on one node, so removing it clears the previous set at once;
        // otherwise old numbers would remain under the new ones.
        badges_->removeFromParent();
        badges_ = nullptr;
    }
    badges_ = eng::Node::create();
    pictures->addChild(badges_, kBadgeZ);
    XmlNode labelDef = xml_child(root_, "Defaultlabel");
    eng::Vec2 offset = xml_attr_point(labelDef, "offset", eng::Vec2());
    for (int s = 0; s < kSectors; ++s) {
        // The pictures carry the tags 0 to 7, the same numbers as the places in items_, which ties
        // a drawn sector to its picture.
        auto* pic = dynamic_cast<eng::Sprite*>(pictures->getChildByTag(s));
        FortuneItem* fi = size_t(s) < items_.size() ? items_[size_t(s)].get() : nullptr;
        if (!pic) continue;
        // A sector without a prize hides its picture, and a later update with a full list shows it
        // again.
        pic->setVisible(fi != nullptr);
        if (!fi) continue;
        if (eng::SpriteFrame* f = GetSpriteFrameCache(fi->getItem()->getIcon())) pic->setDisplayFrame(f);
        eng::Vec2 at = pic->getPosition() + offset;
        for (const auto& give : fi->getItem()->getGive()) {
            if (eng::Sprite* badge = createSprite("count_bkg.png")) {
                badge->setPosition(at);
                badges_->addChild(badge);
            }
            auto* label = dynamic_cast<eng::LabelTTF*>(XMLParseLabelTTF(labelDef));
            if (label) {
                label->setString(std::to_string(give.second));
                label->setPosition(at);
                badges_->addChild(label);
            }
            // An item that gives several things gets one badge for each, stacked downwards in
            // steps of 28.
            at.y -= 28;
        }
    }
}

// --- FortuneWheel: the screen --------------------------------------------------------------

FortuneWheel* FortuneWheel::current() {
    return gOpen;
}

FortuneWheel* FortuneWheel::create() {
    // Two answers arriving close together must not stack a second wheel over the first.
    if (gOpen) {
        CALog("FortuneWheel: one is open already");
        return nullptr;
    }
    return eng::createNode<FortuneWheel>();
}

FortuneWheel::FortuneWheel() = default;

FortuneWheel::~FortuneWheel() {
    // The comparison keeps a wheel that is destroyed late from clearing the pointer of one opened
    // after it left the stage.
    if (gOpen == this) gOpen = nullptr;
}

bool FortuneWheel::init() {
    // Built at once and without the loader or the atlas purge: the screen underneath stays
    // on the stage and keeps its frames.
    if (!initSimple()) return false;
    gOpen = this;
    // The wheel stays invisible at scale 0 until finishLoading runs and onLoadFinish starts the
    // opening animation, so its unfilled sectors are not seen.
    setScale(0);
    setKeypadEnabled(true);
    loadingStep(0);
    scheduleOnce(static_cast<eng::SEL_SCHEDULE>(&FortuneWheel::finishLoading), 0);
    return true;
}

void FortuneWheel::loadingStep(int step) {
    if (step != 0) return;
    if (eng::Sprite* back = createScreenBackdrop(10, getPosition())) {
        back->setColor(eng::Color3B(0, 0, 0));
        back->setOpacity(150);
        addChild(back, -1);
    }
    setTouchEnabled(true);
    spun_ = false;

    eng::Node* root = getChildByTag(kRootTag);
    eng::Node* centre = childByTag(root, kCentreTag);
    eng::Vec2 c = centre ? centre->getPosition() : eng::Vec2(512, 384);
    eng::Node* wheelParent = centre && centre->getParent() ? centre->getParent() : (root ? root : this);

    arrow_ = FortuneArrow::create();
    if (arrow_) {
        arrow_->setPosition(c);
        wheelParent->addChild(arrow_.get(), kArrowZ);
    }

    centreButtonLabels(root);
    info_ = dynamic_cast<eng::LabelTTF*>(childByTag(root, kInfoTag));
    // The original size is kept because updateTexts scales from it; scaling from the current size
    // would shrink the text on each call.
    if (info_) infoSize_ = info_->getFontSize();
    spinBtn_ = dynamic_cast<eng::MenuItem*>(childByTag(childByTag(root, kButtonsTag), kSpinTag));
    if (eng::LabelTTF* l = getSpinLabel()) spinSize_ = l->getFontSize();

    dialog_ = FortuneDlg::create();
    if (dialog_) {
        // Hidden before it is added: at this point it has no parent, so hide() does not touch the
        // wheel's buttons.
        dialog_->hide();
        addChild(dialog_, kDialogZ);
    }

    for (int i = 0; i < kSectors; ++i)
        if (eng::Sprite* s = createSprite("wheel_sector.png")) {
            s->setPosition(c);
            // The pivot sits at the left edge near the bottom, so the eight copies, turned in
            // steps of 45 degrees, meet at the wheel's centre.
            s->setAnchorPoint(eng::Vec2(0, 0.017f));
            s->setRotation(float(i) * 45);
            wheelParent->addChild(s, kSectorZ);
        }
    highlight_ = createSprite("sector.png");
    if (highlight_) {
        highlight_->setPosition(c);
        highlight_->setAnchorPoint(eng::Vec2(0, 0.017f));
        wheelParent->addChild(highlight_, kSectorZ);
    }
    if (arrow_) {
        arrow_->setSector(highlight_);
        std::vector<eng::Color3B> colors;
        for (XmlNode e = xml_child_first(xml_child(root_, "Colors")); e; e = xml_ordered(e))
            colors.push_back(xml_txt_color3b(e, eng::Color3B(255, 255, 255)));
        arrow_->setColors(std::move(colors));
        // Has to follow setSector and setColors: this first placement stores the index and paints
        // the highlight, and later calls within the same sector return early.
        arrow_->setRotation(0);
    }

    wait_ = WaitDlg::create();
    if (wait_) {
        wait_->hide();
        addChild(wait_, kWaitZ);
    }
    // The wheel's buttons before the screen's underneath; while the prize dialog is up only
    // its own button answers (setButtonsEnabled).
    setMenuPriority(root, UIMenu::kUIMenuPriority - 1);
    setMenuPriority(dialog_, UIMenu::kUIMenuPriority - 1);
    loaded_ = true;
}

void FortuneWheel::finishLoading(float dt) {
    (void)dt;
    onLoadFinish();
}

void FortuneWheel::onLoadFinish() {
    CALog("FortuneWheel::onLoadFinish");
    AddEventListener(EventVideoRewarded, this);
    AddEventListener(EventVideoFailed, this);
    AddEventListener(EventVideoAvailable, this);
    AddEventListener(EventLanguageChanged, this);
    setScale(0.2f);
    runAction(eng::EaseBackOut::create(eng::ScaleTo::create(0.4f, 1)));
    ServerData data = getServerData();
    twistTime_ = data.twistTime < 0 ? 0 : data.twistTime;
    // Has to be set before updateWheel, which passes it on to decide whether this is the hero's
    // spin.
    heroSpin_ = data.twistHero;
    updateWheel();
    updateTexts();
}

void FortuneWheel::onExit() {
    CALog("FortuneWheel::onExit");
    // Lets go of the prizes on leaving the stage, even if something still holds the wheel; won_
    // keeps its own reference.
    items_.clear();
    RemoveAllEventListener(this);
    unscheduleAllSelectors();
    if (gOpen == this) gOpen = nullptr;
    // Only a wheel closed on its own hands the screen back: when the whole scene is being
    // replaced, the switch has already named the next screen.
    if (SceneMng::curScene() == SceneFortune) setCurScene(SceneMng::prevScene());
    Scene::onExit();
}

eng::LabelTTF* FortuneWheel::getSpinLabel() const {
    if (auto* b = dynamic_cast<UIScaleLabelButton*>(spinBtn_)) return b->getLabel();
    return nullptr;
}

void FortuneWheel::setButtonsEnabled(bool on) {
    if (auto* menu = dynamic_cast<eng::Menu*>(childByTag(getChildByTag(kRootTag), kButtonsTag)))
        menu->setEnabled(on);
}

// The tag is on the whole sequence, so the pause after the turn counts as spinning too.
bool FortuneWheel::isSpinning() const {
    return arrow_ && arrow_->getActionByTag(kSpinActionTag) != nullptr;
}

void FortuneWheel::updateTexts() {
    updateState();
    // The old tick is removed before the state is looked at, so repeated calls leave at most one
    // running and none in the free or video state.
    if (countdown_) {
        unschedule(static_cast<eng::SEL_SCHEDULE>(&FortuneWheel::tickTime));
        countdown_ = false;
    }
    if (eng::LabelTTF* l = getSpinLabel()) {
        if (state_ == StateFree) {
            l->setString(localized("twist"));
        } else if (state_ == StateVideo) {
            l->setString(localized("watch_video_bt"));
        } else {
            // Passing 0 fills in the time at once and cannot take the expiry branch of updateTime,
            // which would call back into this method.
            updateTime(0);
            schedule(static_cast<eng::SEL_SCHEDULE>(&FortuneWheel::tickTime));
            countdown_ = true;
        }
    } else if (state_ == StateWait) {
        // Even without a button label the tick is needed, because it notices the end of the wait
        // and refreshes the info line.
        schedule(static_cast<eng::SEL_SCHEDULE>(&FortuneWheel::tickTime));
        countdown_ = true;
    }
    if (!info_) return;
    if (state_ == StateFree) {
        info_->setString("");
    } else if (state_ == StateVideo) {
        info_->setFontSize(0.8f * infoSize_);
        info_->setString(localized("fortuneTxt5"));
    } else if (twistCount() == 1) {
        info_->setFontSize(0.7f * infoSize_);
        info_->setString(localized("fortuneTxt4"));
    } else {
        info_->setString(localized("next_twist_time"));
    }
}

void FortuneWheel::tickTime(float dt) {
    updateTime(dt);
}

void FortuneWheel::updateTime(float dt) {
    int64_t elapsed = getDeltaTime();
    // With twistTime_ = 600 and 590 seconds gone, 10 are left and the button shows 00:00:10. A
    // clock set back leaves 0, in line with stateFor.
    int64_t left = (elapsed < 0 || elapsed >= twistTime_) ? 0 : twistTime_ - elapsed;
    if (left < 1 && dt > 0) {
        unschedule(static_cast<eng::SEL_SCHEDULE>(&FortuneWheel::tickTime));
        countdown_ = false;
        updateTexts();
        return;
    }
    if (eng::LabelTTF* l = getSpinLabel()) l->setString(formatCountdown(left));
}

void FortuneWheel::cbTwist(eng::Ref* sender) {
    (void)sender;
    if (!loaded_ || isSpinning()) return;
    // The prize dialog is still up, or the host is still busy with a video.
    if ((dialog_ && dialog_->isShown()) || (wait_ && wait_->isShown())) return;
    // The state is worked out again on each press, since time has passed since the texts were last
    // set. In the wait state the press does nothing.
    updateState();
    if (state_ == StateFree) {
        spin();
    } else if (state_ == StateVideo) {
        if (!isInternetConnected()) {
            std::string title = localized("Error"), msg = localized("alert_failed_trans_msg"),
                        ok = localized("continue");
            jshowAlert(0, 0, title.c_str(), msg.c_str(), ok.c_str(), "NULL");
        } else if (isSponsorPayVideoAvalible()) {
            // The wait dialog is asked for before the video starts; the rewarded and failed events
            // both ask for it to be hidden again.
            Event e = CreateEvent(EventShowWaitDialog, this);
            SendEvent(&e);
            CBDelegate::getInstance().showRewardedVideo();
        }
    }
}

void FortuneWheel::spin() {
    // The first spin uses the wheel built on opening. Later ones need a new one, because the count
    // has moved on and the last prize may now be owned.
    if (spun_) updateWheel();
    spun_ = true;
    if (!haveWinItem()) {
        CALog("FortuneWheel: nothing on the wheel can be won");
        return;
    }
    int s = -1;
    // Sectors are drawn at random until a winnable one comes up, so each winner on the wheel has
    // the same chance. The sweep after it covers 64 misses, and since haveWinItem() was true, s is
    // valid afterwards.
    for (int i = 0; i < kMaxDraws && s < 0; ++i) {
        int r = eng::randomInt(0, kSectors - 1);
        if (size_t(r) < items_.size() && items_[size_t(r)]->getCanWin()) s = r;
    }
    for (int i = 0; i < kSectors && s < 0; ++i)
        if (size_t(i) < items_.size() && items_[size_t(i)]->getCanWin()) s = i;
    wonSector_ = s;
    won_ = items_[size_t(s)]->getItem();

    // The prize, the count, the video flag and the time reach the file in one write: a spin
    // is never paid without being counted, or counted without being paid.
    {
        // The setters below take the value first and the key second, the other way round from the
        // getters.
        UserDataBatch batch;
        won_->buy();
        int count = twistCount();
        ud_set_int(count < INT_MAX ? count + 1 : count, kTwistCount);
        ud_set_bool(false, kWatchedVideo);
        ud_set_string(std::to_string(now()).c_str(), kLastTwist);
        if (!batch.commit()) CALog("FortuneWheel: the spin is kept in memory until the next write");
    }
    updateState();
    // Has to be cleared before the animation starts, or finishAnimation would take this spin as
    // already reported and show no prize.
    finished_ = false;

    // The arrow still holds the angle of the last spin, full turns included. Cutting it to one
    // turn keeps the number small and stays in the same sector, so no tick sounds.
    float a = std::fmod(arrow_ ? arrow_->getRotation() : 0.f, 360.f);
    if (arrow_) {
        arrow_->setRotation(a);
        // Aims near the middle of the drawn sector after four extra turns. For s = 3 and a = 10
        // this is 135 + 22 - 10 + 1440 = 1587, so the arrow stops at 1597, which is 157 past the
        // full turns.
        float by = float(s) * 45 + 22 - a + 1440;
        auto* seq = eng::Sequence::create({FortuneEase::create(eng::RotateBy::create(kSpinTime, by)),
                                           eng::DelayTime::create(kSpinDelay),
                                           eng::CallFunc::create(this, &FortuneWheel::finishAnimation)});
        seq->setTag(kSpinActionTag);
        arrow_->runAction(seq);
    } else {
        // Without an arrow there is nothing to wait for, so the prize is shown at once.
        finishAnimation();
    }
    updateTexts();
}

void FortuneWheel::finishAnimation() {
    // Lets one spin report its prize only once, and does nothing if no prize has been drawn yet.
    if (finished_ || !won_) return;
    finished_ = true;
    Event e = CreateEvent(EventFortunePrize, this, won_.get());
    SendEvent(&e);
    playSound(kRewardSound);
}

void FortuneWheel::cbClose(eng::Ref* sender) {
    (void)sender;
    // Closing mid-spin would hide the prize already booked; let it stop first.
    if (isSpinning()) return;
    // Removal from the parent may drop the last reference, so this one keeps the wheel alive until
    // the method has returned.
    eng::RefPtr<FortuneWheel> keep(this);
    removeFromParent();
}

void FortuneWheel::onOfferWall(eng::Ref* sender) {
    (void)sender;
    eng::Node* dlg = CreateBuyGemsDialog();
    if (!dlg) return;
    addChild(dlg, kDialogZ);
    CALog("SHOW BUY GEAR");
    if (auto* d = dynamic_cast<Dialog*>(dlg)) d->show();
}

void FortuneWheel::textsLater(float dt) {
    (void)dt;
    updateTexts();
}

bool FortuneWheel::processEvent(Event* e) {
    if (!e) return false;
    switch (e->id) {
    case EventVideoRewarded: {
        state_ = StateFree;
        // The flag is saved at once, so a watched video still counts after a restart. It makes the
        // next due spin free until spin() clears it; the spin itself needs another press.
        ud_set_bool(true, kWatchedVideo);
        ud_serialize();
        scheduleOnce(static_cast<eng::SEL_SCHEDULE>(&FortuneWheel::textsLater), 0.01f);
        Event hide = CreateEvent(EventHideWaitDialog, this);
        SendEvent(&hide);
        return true;
    }
    case EventVideoFailed: {
        Event hide = CreateEvent(EventHideWaitDialog, this);
        SendEvent(&hide);
        return true;
    }
    case EventVideoAvailable:
        // A video becoming available changes only the texts. The prizes stay as they are.
        scheduleOnce(static_cast<eng::SEL_SCHEDULE>(&FortuneWheel::textsLater), 0.01f);
        return true;
    case EventLanguageChanged:
        // The items were refreshed in place; the sectors keep their prizes.
        if (auto* title = dynamic_cast<eng::LabelTTF*>(childByTag(getChildByTag(kRootTag), kTitleTag)))
            title->setString(localized("fortune_title"));
        updateTexts();
        return false;
    default:
        return false;
    }
}
