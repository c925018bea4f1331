// A page of formatted text: 20 text boxes of 100 words each (2,000 words, in a few fonts, bold
// and italic runs and one colour) laid out and painted onto a page-sized canvas, as a page that
// comes into view does it: a page seen before, whose paragraphs the text engine has laid out
// already, and a page seen for the first time (each iteration's texts are new to the engine);
// next to pango laying out and drawing the same plain text in the same boxes on a bare cairo
// surface, which bounds what any text engine over pango can do. Goal: the page under 16 ms and
// at most twice the bare pango pass.
#include <benchmark/benchmark.h>

#include <cairo.h>
#include <pango/pangocairo.h>

#include <string>
#include <vector>

#include "objects/text/TerDocument.h"
#include "objects/text/TerLayout.h"
#include "platform/Canvas.h"

namespace {

constexpr int kBoxes = 20;
constexpr int kWordsPerBox = 100;
constexpr int kPageWidth = 800;
constexpr int kPageHeight = 600;
constexpr int kBoxWidth = 190;
constexpr int kBoxHeight = 140;

const char* const kWords[] = {"course", "learner", "page", "the", "of", "answer", "question", "text",
                              "and", "book", "chapter", "a", "picture", "to", "score", "lesson"};

std::string BoxText(int box)
{
    std::string text;
    for (int w = 0; w < kWordsPerBox; ++w) {
        text += kWords[(box * 7 + w * 5) % 16];
        text += w + 1 < kWordsPerBox ? " " : "";
    }
    return text;
}

// The box's text in runs: every fifth word bold, every seventh italic, every eleventh blue;
// a variant above 0 starts with a word of its own.
CTerDocument BoxDocument(int box, int variant = 0)
{
    CTerDocument doc("Arial", 200);
    doc.paragraphs.clear();
    TerFontEntry bold = MakeTextFont("Arial", 200);
    bold.format.SetStyle(TER_BOLD);
    TerFontEntry italic = MakeTextFont("Times New Roman", 220);
    italic.format.SetStyle(TER_ITALIC);
    TerFontEntry blue = MakeTextFont("Arial", 200);
    blue.format.SetTextColor(0xC00000);
    const uint16_t fonts[] = {0, doc.AddFont(bold), doc.AddFont(italic), doc.AddFont(blue)};
    TerParagraph para;
    if (variant > 0)
        para.Append("v" + std::to_string(variant) + " ", 0);
    for (int w = 0; w < kWordsPerBox; ++w) {
        const int kind = w % 5 == 0 ? 1 : w % 7 == 0 ? 2 : w % 11 == 0 ? 3 : 0;
        para.Append(kWords[(box * 7 + w * 5) % 16], fonts[kind]);
        if (w + 1 < kWordsPerBox)
            para.Append(" ", 0);
    }
    doc.paragraphs.push_back(para);
    return doc;
}

RECT BoxRect(int box)
{
    const int column = box % 4, row = box / 4;
    const int left = 8 + column * (kBoxWidth + 8), top = 8 + row * (kBoxHeight - 22);
    return RECT{left, top, left + kBoxWidth, top + kBoxHeight};
}

// Pages of the boxes' texts: one page, or so many different pages that the engine has laid
// out none of them lately when it comes round to each again.
void ShowPages(benchmark::State& state, int pages)
{
    std::vector<std::vector<CTerDocument>> docs(static_cast<size_t>(pages));
    for (int page = 0; page < pages; ++page)
        for (int b = 0; b < kBoxes; ++b)
            docs[static_cast<size_t>(page)].push_back(BoxDocument(b, pages > 1 ? page + 1 : 0));
    platform::Canvas canvas(kPageWidth, kPageHeight);
    size_t page = 0;
    for (auto _ : state) {
        canvas.FillSolidRect(RECT{0, 0, kPageWidth, kPageHeight}, RGB(255, 255, 255));
        for (int b = 0; b < kBoxes; ++b) {
            const RECT r = BoxRect(b);
            CTerLayout layout(docs[page][static_cast<size_t>(b)], {.width = kBoxWidth});
            layout.Paint(canvas, r.left, r.top, r);
        }
        canvas.Flush();
        benchmark::DoNotOptimize(canvas.Data());
        page = (page + 1) % docs.size();
    }
    state.SetItemsProcessed(state.iterations() * kBoxes * kWordsPerBox);
}

void BM_TextPage(benchmark::State& state)
{
    ShowPages(state, 1);
}
BENCHMARK(BM_TextPage)->Unit(benchmark::kMillisecond);

void BM_TextPageFirstView(benchmark::State& state)
{
    ShowPages(state, 256);
}
BENCHMARK(BM_TextPageFirstView)->Unit(benchmark::kMillisecond);

void BM_PangoPlainText(benchmark::State& state)
{
    std::vector<std::string> texts;
    for (int b = 0; b < kBoxes; ++b)
        texts.push_back(BoxText(b));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kPageWidth, kPageHeight);
    cairo_t* cr = cairo_create(surface);
    PangoFontDescription* font = pango_font_description_from_string("Arial 10");
    for (auto _ : state) {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        for (int b = 0; b < kBoxes; ++b) {
            const RECT r = BoxRect(b);
            PangoLayout* layout = pango_cairo_create_layout(cr);
            pango_layout_set_font_description(layout, font);
            pango_layout_set_width(layout, kBoxWidth * PANGO_SCALE);
            pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
            pango_layout_set_text(layout, texts[static_cast<size_t>(b)].c_str(), -1);
            cairo_save(cr);
            cairo_rectangle(cr, r.left, r.top, kBoxWidth, kBoxHeight);
            cairo_clip(cr);
            cairo_move_to(cr, r.left, r.top);
            cairo_set_source_rgb(cr, 0, 0, 0);
            pango_cairo_show_layout(cr, layout);
            cairo_restore(cr);
            g_object_unref(layout);
        }
        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
    }
    pango_font_description_free(font);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    state.SetItemsProcessed(state.iterations() * kBoxes * kWordsPerBox);
}
BENCHMARK(BM_PangoPlainText)->Unit(benchmark::kMillisecond);

} // namespace
