#pragma once
// One screen of the main promo feed: its number and one slot letter per slot that may be shown there.
#include <string>
#include <vector>

namespace promo {

class RPX_Grouping {
  public:
    int ScreenID() const { return screenId_; }
    void setScreenID(int screen) { screenId_ = screen; }
    // Only the count is used: how many slots of this screen may be shown.
    std::vector<std::string>& SlotIDs() { return _SlotIDs; }
    const std::vector<std::string>& SlotIDs() const { return _SlotIDs; }

  private:
    int screenId_ = 0;
    std::vector<std::string> _SlotIDs;
};

}  // namespace promo
