#pragma once
// The process-wide event bus: listeners register for ids and are called synchronously, in
// registration order, on the sending thread.
#include "base/Event.h"
#include "core/Ref.h"

// One registration. It holds its listener strongly for as long as it exists.
class ListenerData : public eng::Ref {
public:
    ListenerData(int id, eng::Ref* listener) : id_(id), listener_(listener) {}
    int getId() const { return id_; }
    eng::Ref* getListener() const { return listener_.get(); }

private:
    int id_;
    eng::RefPtr<eng::Ref> listener_;
};

class EventMng {
public:
    static EventMng& getInstance();
    ~EventMng();

    // Appends a registration; the same object may be registered any number of times.
    void add(int id, eng::Ref* listener);
    // Drops the first registration matching both id and listener.
    void remove(int id, eng::Ref* listener);
    // Drops every registration of the listener.
    void removeAll(eng::Ref* listener);
    // Delivers to every matching registration until one returns true. Registrations added
    // during the walk are reached in it; a removal shifts the later ones down one place.
    void sendEvent(Event* e);

    size_t registrationCount() const { return list_.size(); }
    size_t registrationCount(const eng::Ref* listener) const;
    // Drops every registration (a fresh bus for tests).
    void clear() { list_.clear(); }

private:
    EventMng() = default;
    eng::RefArray<ListenerData> list_;
};

void AddEventListener(int id, eng::Ref* listener);
void RemoveEventListener(int id, eng::Ref* listener);
void RemoveAllEventListener(eng::Ref* listener);
void SendEvent(Event* e);
Event CreateEvent(int id, eng::Ref* sender = nullptr, void* data = nullptr);
// The int the payload points at; 0 without an event or a payload.
int IntFromEventData(const Event* e);
