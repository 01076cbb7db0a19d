#pragma once
// The achievements: built from their definitions, their progress kept per player in the
// scrambled "achieves" file of the writable directory.
#include "base/Event.h"
#include "core/Ref.h"
#include "data/Xml.h"
#include "progress/Achieve.h"
#include <string>

class AchieveMng : public eng::Ref, public EventObject {
public:
    static AchieveMng* getInstance();
    ~AchieveMng() override;

    // Progress events between saves.
    static constexpr int kProgressPerSave = 20;

    const eng::RefArray<Achieve>& getAchieves() const { return list_; }
    Achieve* getAchieveByID(const std::string& key) const;
    // The share of performed achievements, 0..100.
    float openInPercent() const;

    void setPlayer(const std::string& id);
    const std::string& currentPlayer() const { return player_; }
    void playerChanged();
    void serialize(const std::string& player);
    void deserialize(const std::string& player);
    // The current player's progress into the document, and the file written.
    bool autoSerialize();
    void resetLocal();
    void resetAchievements();
    void deletePlayer(int n);
    XmlNode findPlayerNode(const std::string& player) const;
    static bool isValidPlayer(const std::string& player) { return !player.empty(); }
    void loadFile(const std::string& name);
    static std::string getFullFile(const std::string& name);
    void setLastPlayer(const std::string& player);
    static std::string generateSerializeName(int n) { return "id" + std::to_string(n); }

    bool processEvent(Event* e) override;
    // Builds everything again from the definitions and the file (for tests and a new package).
    void reload() { playerChanged(); }
    // Built again as reload() when no longer on the event bus (it was cleared); else nothing.
    void attach();
    int fileWrites() const { return writes_; }

private:
    AchieveMng();
    void initDef();
    void clearList();

    eng::RefArray<Achieve> list_;
    XmlNode doc_ = nullptr;
    std::string player_ = "unknown";
    int progressCount_ = 0;
    int writes_ = 0;
};
