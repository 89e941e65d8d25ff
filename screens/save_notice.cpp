/*
 * Polls the main store's save problem each frame and mirrors it in the notice's text and
 * visibility.
 */
#include "screens/save_notice.h"

#include "engine/core/scene_object.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/text_label.h"

namespace screens {

std::string saveNoticeText(const std::string& problem) {
    return problem.empty() ? std::string() : "Progress can't be saved: " + problem;
}

void SaveNoticeView::onFrame() {
    if (!notice || !label) return;
    const std::string text = saveNoticeText(engine::KeyValueStore::main().saveProblem());
    // Writes only on a change; an empty text also hides the notice.
    if (text != label->text()) label->setText(text);
    if (notice->activeOwn() != !text.empty()) notice->setActive(!text.empty());
}

}  // namespace screens
