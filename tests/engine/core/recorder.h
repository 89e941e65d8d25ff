#pragma once
// A component that writes every hook it receives into a shared journal, for order checks.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"

namespace engine::testing {

struct Journal {
    std::vector<std::string> entries;
    bool recordPhysics = true;  // off where a test looks only at the frame and lifetime hooks
    void add(const std::string& who, const std::string& what) { entries.push_back(who + "." + what); }
    // Entries of one hook kind only, in order.
    std::vector<std::string> only(const std::string& what) const {
        std::vector<std::string> out;
        for (const auto& e : entries) {
            if (e.size() > what.size() && e.compare(e.size() - what.size(), what.size(), what) == 0)
                out.push_back(e);
        }
        return out;
    }
};

class Recorder : public Component {
  public:
    Recorder(Journal& journal, std::string label) : journal_(journal), label_(std::move(label)) {}
    void onCreate() override { journal_.add(label_, "create"); }
    void onSceneStart() override { journal_.add(label_, "start"); }
    void onFrame() override { journal_.add(label_, "frame"); }
    void onPhysicsStep() override {
        if (journal_.recordPhysics) journal_.add(label_, "physics");
    }
    void onActivate() override { journal_.add(label_, "enable"); }
    void onDeactivate() override { journal_.add(label_, "disable"); }
    void onDestroyed() override { journal_.add(label_, "destroy"); }

  private:
    Journal& journal_;
    std::string label_;
};

}  // namespace engine::testing
