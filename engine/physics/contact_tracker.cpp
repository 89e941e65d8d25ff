/*
 * Turns Bullet's contact manifolds into begin, enter and exit reports by comparing each step with
 * the pairs remembered from the last. gather stamps every pair it still sees with the step number,
 * queues reports for new pairs, and then drops the pairs left with an old stamp, queuing exits for
 * triggers. deliver later raises the queue on the components of the objects concerned, so gather
 * has to run first. raiseTrigger and raiseContact build the same kind of reports by hand and raise
 * them at once, without touching the remembered pairs or the queue.
 */
#include "engine/physics/contact_tracker.h"

#include <algorithm>
#include <functional>

#include "engine/core/scene_object.h"
#include "engine/physics/bullet_bridge.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_body.h"

namespace engine {
namespace {

// The collider of one side of a manifold: its own, or the compound child the first point touches.
Collider* colliderOf(const CollisionOwner& owner, int childIndex) {
    // A standalone collider names itself. Otherwise the index picks a child of the body's
    // compound; one out of range, such as the -1 Bullet gives for a shape without children, falls
    // back to the first child.
    if (owner.collider) return owner.collider;
    const auto& children = owner.body->bulletState()->children;
    if (children.empty()) return nullptr;
    if (childIndex < 0 || childIndex >= static_cast<int>(children.size())) childIndex = 0;
    return children[static_cast<std::size_t>(childIndex)];
}

PhysicsBody* bodyOf(const CollisionOwner& owner) {
    // May be null for a static collider; a trigger that follows a body yields that body.
    return owner.body ? owner.body : owner.collider->body();
}

Vec3 velocityOf(const PhysicsBody* body) {
    // Anything without a body counts as standing still.
    return body ? body->bulletState()->stepVelocity : Vec3(0);
}

// Who hears about a side: the collider's object, and its body's object when that is another one.
void receiversOf(Collider& collider, Ref<SceneObject> (&out)[2]) {
    out[0] = Ref<SceneObject>(collider.object());
    PhysicsBody* body = collider.body();
    // Without this test an object holding both body and collider would hear each report twice. An
    // unused second slot stays empty and raise skips it.
    if (body && &body->object() != &collider.object()) out[1] = Ref<SceneObject>(body->object());
}

TriggerEvent describe(Collider& collider) {
    // Layer and tag are read now, since the exit report reuses this event and the collider may be
    // gone by then.
    TriggerEvent e;
    e.other = Ref<SceneObject>(collider.object());
    e.otherCollider = Ref<Component>(collider);
    e.otherLayer = collider.object().layer();
    e.otherTag = collider.object().tag();
    return e;
}

Contact contactAbout(Collider& other) {
    const TriggerEvent e = describe(other);
    Contact c;
    c.other = e.other;
    c.otherCollider = e.otherCollider;
    c.otherLayer = e.otherLayer;
    c.otherTag = e.otherTag;
    return c;
}

// Every live component of the object, by handle: a hook may destroy or add components as it runs.
template <class Hook>
void raise(const Ref<SceneObject>& target, Hook hook) {
    SceneObject* object = target.get();
    if (!object) return;
    // The list is fixed before the first hook runs, so components added by a hook do not hear this
    // report, and those destroyed or disabled by one are skipped below.
    std::vector<Ref<Component>> components;
    components.reserve(object->components().size());
    for (const auto& c : object->components()) components.emplace_back(c.get());
    for (const Ref<Component>& ref : components) {
        Component* c = ref.get();
        if (c && c->isLive()) hook(*c);
    }
}

}  // namespace

std::size_t ContactTracker::KeyHash::operator()(const Key& k) const noexcept {
    const std::size_t a = std::hash<const void*>()(k.first);
    // A plain xor of the two hashes would make pairs collide whenever their addresses differ in
    // the same bits, so shifted copies of the first are mixed in.
    return a ^ (std::hash<const void*>()(k.second) + 0x9e3779b97f4a7c15ull + (a << 6) + (a >> 2));
}

void ContactTracker::gather(btDispatcher& dispatcher) {
    ++step_;
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int count = m->getNumContacts();
        // A manifold can outlive its points while the bounds still overlap; skipping it leaves the
        // pair unstamped, so it ends in the loop below.
        if (count == 0) continue;
        const btCollisionObject* a = m->getBody0();
        const btCollisionObject* b = m->getBody1();
        // Ordering by address gives one key per pair, whichever way round Bullet lists the two
        // objects.
        const Key key = a < b ? Key(a, b) : Key(b, a);
        auto found = pairs_.find(key);
        if (found != pairs_.end()) {
            // A known pair lasts as long as it has any point, without the distance test that a new
            // pair must pass. At 0.015 m a new pair is ignored but a touching one goes on, which
            // stops flicker around the limit.
            found->second.seenStep = step_;
            continue;
        }
        int nearest = 0;
        for (int p = 1; p < count; ++p) {
            // Distances are negative in penetration, so the smallest is the deepest: of 0.004,
            // -0.02 and 0.001 the second is chosen. Its child indices also decide which colliders
            // of a compound are reported.
            if (m->getContactPoint(p).getDistance() < m->getContactPoint(nearest).getDistance()) nearest = p;
        }
        const btManifoldPoint& first = m->getContactPoint(nearest);
        if (first.getDistance() > kTouchDistance) continue;  // near, not yet touching

        const CollisionOwner& ownerA = ownerOf(*a);
        const CollisionOwner& ownerB = ownerOf(*b);
        Collider* colliderA = colliderOf(ownerA, first.m_index0);
        Collider* colliderB = colliderOf(ownerB, first.m_index1);
        // A body with no children has no collider to name. The pair is not stored, so it is looked
        // at again next step.
        if (!colliderA || !colliderB) continue;
        Pair& pair = pairs_[key];
        pair.seenStep = step_;
        // Decided once, when the pair begins; the exit loop relies on this stored value.
        pair.trigger = colliderA->isTrigger() || colliderB->isTrigger();

        Report forA, forB;
        receiversOf(*colliderA, forA.receivers);
        receiversOf(*colliderB, forB.receivers);
        if (pair.trigger) {
            forA.kind = forB.kind = Report::Kind::Enter;
            forA.trigger = describe(*colliderB);
            forB.trigger = describe(*colliderA);
            // Kept for the exit, which may come after either side is gone.
            std::copy(std::begin(forA.receivers), std::end(forA.receivers), pair.receiversA);
            std::copy(std::begin(forB.receivers), std::end(forB.receivers), pair.receiversB);
            // The names cross over: side A hears about B, so A's event is the one kept as aboutB.
            pair.aboutB = forA.trigger;
            pair.aboutA = forB.trigger;
        } else {
            forA.kind = forB.kind = Report::Kind::Contact;
            forA.contact = contactAbout(*colliderB);
            forB.contact = contactAbout(*colliderA);
            // The other side's velocity as seen from the receiver. With A at rest and B moving at
            // -3 along X, A is told -3 and B is told +3.
            const Vec3 relative = velocityOf(bodyOf(ownerB)) - velocityOf(bodyOf(ownerA));
            forA.contact.relativeVelocity = relative;
            forB.contact.relativeVelocity = -relative;
            for (int p = 0; p < count; ++p) {
                const btManifoldPoint& point = m->getContactPoint(p);
                // Halfway between the two surfaces, so both sides report the same place.
                const Vec3 at =
                    fromBullet((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f);
                const Vec3 normalOnB = fromBullet(point.m_normalWorldOnB);  // from B towards A
                forA.contact.points.push_back({at, normalOnB, point.getDistance()});
                // The normal is flipped so that in each report it points towards the receiver.
                forB.contact.points.push_back({at, -normalOnB, point.getDistance()});
            }
        }
        pending_.push_back(std::move(forA));
        pending_.push_back(std::move(forB));
    }
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        if (it->second.seenStep == step_) {
            ++it;
            continue;
        }
        // Only trigger pairs report their end; other contacts are dropped silently.
        if (it->second.trigger) {
            Report forA, forB;
            forA.kind = forB.kind = Report::Kind::Exit;
            // Taken from the stored copies, because neither collision object can be relied on to
            // exist any more.
            std::copy(std::begin(it->second.receiversA), std::end(it->second.receiversA), forA.receivers);
            std::copy(std::begin(it->second.receiversB), std::end(it->second.receiversB), forB.receivers);
            forA.trigger = it->second.aboutB;
            forB.trigger = it->second.aboutA;
            pending_.push_back(std::move(forA));
            pending_.push_back(std::move(forB));
        }
        it = pairs_.erase(it);
    }
}

void ContactTracker::deliver() {
    std::vector<Report> reports;
    // The queue is emptied before any hook runs, so whatever a hook causes to be queued waits for
    // the next delivery and cannot disturb the loop.
    reports.swap(pending_);
    deliver(reports);
}

void ContactTracker::raiseTrigger(Collider& volume, Collider& other, bool enter) {
    std::vector<Report> reports(2);
    for (Report& r : reports) r.kind = enter ? Report::Kind::Enter : Report::Kind::Exit;
    receiversOf(volume, reports[0].receivers);
    reports[0].trigger = describe(other);
    receiversOf(other, reports[1].receivers);
    reports[1].trigger = describe(volume);
    deliver(reports);
}

void ContactTracker::raiseContact(Collider& a, Collider& b, const Vec3& relativeVelocity) {
    std::vector<Report> reports(2);
    const Vec3 from = a.worldCenter(), to = b.worldCenter();
    // Coincident centres have no direction, and normalising a zero vector would give NaN, so up is
    // used instead. With a at the origin and b at (2, 0, 0), the point is (1, 0, 0) and this is
    // (-1, 0, 0).
    const Vec3 towardsA = glm::length(from - to) > 1e-6f ? glm::normalize(from - to) : kUp;
    const Vec3 at = (from + to) * 0.5f;
    reports[0].kind = reports[1].kind = Report::Kind::Contact;
    receiversOf(a, reports[0].receivers);
    reports[0].contact = contactAbout(b);
    // The value is b's velocity relative to a, matching the sign gather uses; b gets it negated.
    reports[0].contact.relativeVelocity = relativeVelocity;
    reports[0].contact.points.push_back({at, towardsA, 0});
    receiversOf(b, reports[1].receivers);
    reports[1].contact = contactAbout(a);
    reports[1].contact.relativeVelocity = -relativeVelocity;
    reports[1].contact.points.push_back({at, -towardsA, 0});
    deliver(reports);
}

void ContactTracker::deliver(const std::vector<Report>& reports) {
    for (const Report& report : reports) {
        // Receivers destroyed since the report was made resolve to null in raise and are passed
        // over.
        for (const Ref<SceneObject>& receiver : report.receivers) {
            switch (report.kind) {
                case Report::Kind::Contact:
                    raise(receiver, [&](Component& c) { c.onContactBegin(report.contact); });
                    break;
                case Report::Kind::Enter:
                    raise(receiver, [&](Component& c) { c.onVolumeEnter(report.trigger); });
                    break;
                case Report::Kind::Exit:
                    raise(receiver, [&](Component& c) { c.onVolumeExit(report.trigger); });
                    break;
            }
        }
    }
}

void ContactTracker::forget(const btCollisionObject* object) {
    // Keys are raw addresses. A later object created at the same address would otherwise match the
    // old pair and its begin report would be lost.
    std::erase_if(pairs_, [&](const auto& entry) {
        return entry.first.first == object || entry.first.second == object;
    });
}

}  // namespace engine
