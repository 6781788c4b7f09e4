#include "framework/centralizer.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/core/console.h"
#include "platform/core/exception_text.h"
#include "platform/core/world.h"

namespace KestroSDK {

using platform::Console;

platform::Object* UpdateableAction::go() {
    if (!_go && mono) _go = &mono->object();
    return _go.get();
}

DelayedAct::DelayedAct(Action action, float delay, bool realTime, bool needsHost,
                       platform::Ref<platform::Component> host)
    : act(std::move(action)), time(delay), useRealTime(realTime), needsMono(needsHost), monoRef(host) {
    if (!act) Console::error("act is null!");
}

Centralizer& Centralizer::Instance() {
    if (Centralizer* c = _instance.get(); c && !c->isMarkedForDestroy() && !c->object().isMarkedForDestroy())
        return *c;
    platform::World& world = platform::World::current();
    platform::Object* o = world.createObject("Centralization Manager");
    Centralizer* c = o->addComponent<Centralizer>();
    _instance = c;
    return *c;
}

void Centralizer::awake() {
    world().keepAcrossSceneLoads(&object());
}

float Centralizer::gameTime() {
    return float(platform::World::current().clock().time());
}
float Centralizer::realTime() {
    return float(platform::World::current().clock().realtimeSinceStartup());
}

int Centralizer::Add_Update(platform::Component* mono, Action act, float timeGap, float initialGap) {
    platform::Ref<platform::Component> owner(mono);
    if (!owner || owner->isMarkedForDestroy()) {
        Console::error("Tried to add null mono behaviour on unified update manager!");
        return -1;
    }
    if (!act) {
        Console::error("Tried to add null action on unified update manager!");
        return -1;
    }
    Centralizer& c = Instance();
    // The key and the record are taken before a run at registration, so an action
    // that registers another one there gets the next key.
    const int key = c.actCount++;
    const float now = gameTime();
    UpdateableAction& record = c.updateableActionDictionary[key];
    record.mono = owner;
    record.act = std::move(act);
    record.timeGap = timeGap;
    if (initialGap > 0) {
        record.lastTime = now - timeGap + initialGap;
        return key;
    }
    record.lastTime = now;
    ++c.running_;
    try {
        record.act();
    } catch (...) {
        Console::error(platform::currentExceptionText());
        c.trashList.push_back(key);
    }
    if (--c.running_ == 0) c.flushTrash();
    return key;
}

bool Centralizer::Remove_Update(int key) {
    return Instance().removeNowOrAfterRun(key);
}

bool Centralizer::removeNowOrAfterRun(int key) {
    auto it = updateableActionDictionary.find(key);
    if (it == updateableActionDictionary.end() || removedInRun(key)) return false;
    // A record whose action may be running is erased only once the run is over.
    if (running_ > 0)
        removedInRun_.push_back(key);
    else
        updateableActionDictionary.erase(it);
    return true;
}

bool Centralizer::trashed(int key) const {
    return std::find(trashList.begin(), trashList.end(), key) != trashList.end();
}

bool Centralizer::removedInRun(int key) const {
    return std::find(removedInRun_.begin(), removedInRun_.end(), key) != removedInRun_.end();
}

void Centralizer::flushTrash() {
    for (int key : trashList) updateableActionDictionary.erase(key);
    for (int key : removedInRun_) updateableActionDictionary.erase(key);
    trashList.clear();
    removedInRun_.clear();
}

void Centralizer::Add_DelayedMonoAct(platform::Component* mono, Action act, float delay, bool useRealTime) {
    if (!act) {
        Console::error("Tried to add null action on delayed act manager!");
        return;
    }
    Centralizer& c = Instance();
    c.delayedActions.emplace_back(std::move(act), (useRealTime ? realTime() : gameTime()) + delay,
                                  useRealTime, true, platform::Ref<platform::Component>(mono));
}

void Centralizer::Add_DelayedAct(Action act, float delay, bool useRealTime) {
    if (!act) {
        Console::error("Tried to add null action on delayed act manager!");
        return;
    }
    Centralizer& c = Instance();
    c.delayedActions.emplace_back(std::move(act), (useRealTime ? realTime() : gameTime()) + delay,
                                  useRealTime, false, nullptr);
}

void Centralizer::update() {
    Update_UpdatableActions();
    Update_DelayedActions();
}

void Centralizer::Update_UpdatableActions() {
    if (!trashList.empty()) trashList.clear();
    // Walk the keys present at the start of the pass; records added by an action
    // wait for the next pass, records removed by one are skipped.
    passKeys_.clear();
    for (auto& [key, record] : updateableActionDictionary) passKeys_.push_back(key);
    ++running_;
    for (int key : passKeys_) {
        auto it = updateableActionDictionary.find(key);
        if (it == updateableActionDictionary.end() || removedInRun(key)) continue;
        UpdateableAction& record = it->second;
        platform::Component* owner = record.mono.get();
        if (!owner) {
            trashList.push_back(key);
            continue;
        }
        platform::Object* go = record.go();
        if (!owner->isEnabled() || !go || !go->activeInHierarchy() || !record.act) continue;
        const float now = gameTime();
        if (now >= record.lastTime + record.timeGap) {
            record.lastTime = now;
            try {
                record.act();
            } catch (...) {
                Console::error(platform::currentExceptionText());
                if (!trashed(key)) trashList.push_back(key);
            }
        }
    }
    --running_;
    flushTrash();
}

void Centralizer::Update_DelayedActions() {
    const std::size_t n = delayedActions.size();
    if (n == 0) return;
    // One compacting walk over the records present at the start of the pass:
    // kept ones move down in order, run and dropped ones leave a slot that is
    // overwritten or cut off at the end. Records appended by a running action
    // sit after n and wait for the next pass. Access is by index, since an
    // append may move the list.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < n; ++i) {
        DelayedAct& record = delayedActions[i];
        const float now = record.useRealTime ? realTime() : gameTime();
        const bool ownerGone = record.needsMono && !record.monoRef;
        if (!ownerGone && !(now >= record.time && record.act)) {
            if (kept != i) delayedActions[kept] = std::move(record);
            ++kept;
            continue;
        }
        if (ownerGone) continue; // its action never runs
        Action act = std::move(record.act);
        try {
            act();
        } catch (...) {
            Console::error("delayed act failed: " + platform::currentExceptionText());
        }
    }
    delayedActions.erase(delayedActions.begin() + long(kept), delayedActions.begin() + long(n));
}

} // namespace KestroSDK
