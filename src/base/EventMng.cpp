/*
 * Keeps registrations in one list and delivers an event by walking it from the front until a
 * listener returns true. Listeners may change the list while they are called, so removal and
 * delivery hold extra references to the registrations they are working on. The free functions at
 * the end forward to the one bus.
 */
#include "base/EventMng.h"
#include <vector>

EventMng& EventMng::getInstance() {
    static EventMng bus;
    return bus;
}

EventMng::~EventMng() {
    list_.clear();
}

void EventMng::add(int id, eng::Ref* listener) {
    if (!listener) return;
    eng::RefPtr<ListenerData> ld = eng::RefPtr<ListenerData>::adopt(new ListenerData(id, listener));
    list_.push_back(ld.get());
}

void EventMng::remove(int id, eng::Ref* listener) {
    if (!listener) return;
    for (size_t i = 0; i < list_.size(); ++i) {
        ListenerData* ld = list_[i];
        // Both must match, and only the first match goes: an object registered twice for an id
        // needs two removals.
        if (ld->getId() != id || ld->getListener() != listener) continue;
        // Keep it until the list is consistent again: the listener's destructor may use the bus.
        eng::RefPtr<ListenerData> hold(ld);
        list_.removeAt(i);
        return;
    }
}

void EventMng::removeAll(eng::Ref* listener) {
    if (!listener) return;
    // Holds the removed registrations until the walk is over, so that no listener is destroyed,
    // and perhaps calls the bus, in the middle of it.
    std::vector<eng::RefPtr<ListenerData>> gone;
    for (size_t i = 0; i < list_.size();) {
        ListenerData* ld = list_[i];
        if (ld->getListener() == listener) {
            gone.emplace_back(ld);
            list_.removeAt(i);
        } else {
            // Only a kept entry moves the index on; after a removal the next entry already stands
            // at i.
            ++i;
        }
    }
}

void EventMng::sendEvent(Event* e) {
    if (!e) return;
    // By index, re-reading the length each step: listeners may add and remove while called.
    for (size_t i = 0; i < list_.size(); ++i) {
        ListenerData* ld = list_[i];
        if (ld->getId() != e->id) continue;
        // A listener that drops its own last registration must outlive its own call.
        eng::RefPtr<ListenerData> hold(ld);
        // Listeners are stored as plain engine objects, so the event interface is found by a
        // cross-cast; an object without it is passed over.
        auto* obj = dynamic_cast<EventObject*>(ld->getListener());
        if (obj && obj->processEvent(e)) return;
    }
}

size_t EventMng::registrationCount(const eng::Ref* listener) const {
    size_t n = 0;
    for (ListenerData* ld : list_)
        if (ld->getListener() == listener) ++n;
    return n;
}

void AddEventListener(int id, eng::Ref* listener) {
    EventMng::getInstance().add(id, listener);
}
void RemoveEventListener(int id, eng::Ref* listener) {
    EventMng::getInstance().remove(id, listener);
}
void RemoveAllEventListener(eng::Ref* listener) {
    EventMng::getInstance().removeAll(listener);
}
void SendEvent(Event* e) {
    EventMng::getInstance().sendEvent(e);
}

Event CreateEvent(int id, eng::Ref* sender, void* data) {
    Event e;
    e.id = id;
    e.sender = sender;
    e.data = data;
    return e;
}

int IntFromEventData(const Event* e) {
    // The payload carries no type, so the caller must know that this id sends an int; for int[2]
    // payloads this reads the first one.
    if (!e || !e->data) return 0;
    return *static_cast<const int*>(e->data);
}
