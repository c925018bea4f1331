// Refilling the table-of-contents tree (as the Table of Contents dialog and every edit of the
// tree do) for a course of 20 books of 250 pages in chapters of ten. Goal: under 20 ms.
#include <benchmark/benchmark.h>

#include "app/KestrinView.h"
#include "app/TocTreeCtrl.h"
#include "course/NavObjArray.h"
#include "platform/MessageSink.h"
#include "platform/TestRegistry.h"

namespace {

void BM_RefillTwentyBooks(benchmark::State& state)
{
    corvanta::testing::TemporaryRegistry registry;
    platform::ScopedMessageRecorder messages;
    CKestrinView view;
    for (int b = 0; b < 20; ++b) {
        auto book = std::make_unique<CNavObjBase>(nullptr, b + 1);
        book->SetName("Book " + std::to_string(b + 1));
        for (int p = 0; p < 250; ++p)
            book->AddPage("Page " + std::to_string(p + 1), "Chapter " + std::to_string(p / 10 + 1), p % 10 == 0, 0, 0);
        view.m_books.AddBook(std::move(book));
    }
    view.m_books.m_pCurrentBook = view.m_books.GetBook(0);
    CTocTreeCtrl tree;
    tree.Fill(0, &view, view.m_books.GetBook(0), 0, 0);
    for (auto _ : state) {
        tree.Reload();
        benchmark::DoNotOptimize(tree.GetCount());
    }
    state.counters["items"] = static_cast<double>(tree.GetCount());
    view.m_books.RemoveAllBooks();
}
BENCHMARK(BM_RefillTwentyBooks)->Unit(benchmark::kMillisecond);

} // namespace
