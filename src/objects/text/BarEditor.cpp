/*
 * Registers how dialog bars get their editor: one function creates a visible CTer, or gives null
 * on failure, and the other sets its read-only state, leaving windows of other types alone.
 */
#include "objects/text/BarEditor.h"

#include "app/DialogBars.h"
#include "objects/text/Ter.h"

void InstallBarEditor()
{
    SetDialogBarEditorKind(DialogBarEditorKind{
        [](platform::Window* parent, const RECT& rect, UINT id) -> std::unique_ptr<platform::Window> {
            auto editor = std::make_unique<CTer>();
            if (!editor->Create(CTer::kDefaultStyle | WS_VISIBLE, rect, parent, id))
                return nullptr;
            return editor;
        },
        [](platform::Window& editor, BOOL readOnly) {
            if (auto* ter = dynamic_cast<CTer*>(&editor))
                ter->SetReadOnly(readOnly);
        }});
}
