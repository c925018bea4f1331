// Lays out and paints every document the editor kit's reader makes of arbitrary bytes, at the
// widths 1, 60 and 600, with hidden text shown and not: the text engine must take whatever the
// reader builds (damaged tables, cell chains, frames, pictures of any size) without a crash, a
// hang or a read past the data. The text window then loads the bytes, selects, copies, moves its
// caret and hands over its document.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "objects/image/TextPictures.h"
#include "objects/text/Ter.h"
#include "objects/text/TerLayout.h"
#include "objects/text/TerRead.h"
#include "platform/Canvas.h"
#include "platform/MessageSink.h"
#include "platform/TextClipboard.h"

namespace {

class SilentSink : public platform::MessageSink {
public:
    platform::MessageBoxAnswer Show(const platform::MessageBoxRequest& request) override
    {
        return {platform::DefaultAnswerForStyle(request.style), false};
    }
};

void Exercise(const CTerLayout& layout, int length)
{
    const int height = std::min(layout.Height(), 2000);
    platform::Canvas canvas(std::max(1, std::min(layout.Options().width, 600)), std::max(1, std::min(height, 400)));
    TerPaintOptions paint;
    paint.selectionStart = length / 3;
    paint.selectionEnd = length;
    layout.Paint(canvas, 0, 0, RECT{0, 0, canvas.Width(), canvas.Height()}, paint);
    layout.Paint(canvas, 0, -height / 2, RECT{0, 0, canvas.Width(), canvas.Height()});
    const int step = std::max(1, length / 50);
    for (int position = 0; position <= length; position += step) {
        const RECT caret = layout.CaretRect(position);
        layout.HitTest(POINT{caret.left, caret.top});
        layout.CharacterAt(POINT{caret.left + 1, caret.top + 1});
        layout.MoveByLines(position, 2, caret.left);
        layout.LineEnd(position);
    }
    layout.NextPageStart(0, 100);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[size ? size : 1]);
    if (size)
        std::copy(data, data + size, bytes.get());
    static const bool installed = [] {
        static SilentSink sink;
        platform::SetMessageSink(&sink);
        InstallTextPictureDecoders();
        return true;
    }();
    (void)installed;
    static platform::ScopedTextClipboardRecorder clipboard;
    TerOptions options;
    options.suppressMessages = true;
    CTerDocument doc;
    TerRead(doc, std::span<const uint8_t>(bytes.get(), size), options);
    const int length = static_cast<int>(doc.GetTextLength());
    for (int width : {1, 60, 600}) {
        CTerLayout layout(doc, {.width = width, .showHidden = width == 60, .showGridlines = width == 600});
        Exercise(layout, length);
    }

    CTer window;
    if (window.Create(0, RECT{0, 0, 160, 120}, nullptr, 1)) {
        window.SetText(bytes.get(), size);
        window.SendCommand(TER_CMD_SELECT_ALL);
        window.SendCommand(TER_CMD_COPY);
        window.SendCommand(TER_CMD_HIDDEN_TEXT);
        platform::Canvas canvas(160, 120);
        window.PaintTree(canvas, RECT{0, 0, 160, 120});
        window.Select(length / 2, length / 2, TRUE);
        for (UINT key : {VK_DOWN, VK_END, VK_NEXT, VK_LEFT, VK_HOME, VK_UP})
            window.SendMessage(WM_KEYDOWN, key, 0);
        window.GetText();
    }
    return 0;
}
