// Building a page: reading a page file of 40 objects from a course file and creating its
// objects, master page pass, z-order and text boxes included. Goal: well under 5 ms. Listing
// the media of a page of many records: in step with their number.
#include <benchmark/benchmark.h>

#include "course/PageTestSupport.h"

namespace {

using namespace corvanta::testing;

struct PageFixture {
    PageFixture(bool compressed)
    {
        MakeContainer(container, folder / "bench.aqc", 64, 2048, 512);
        auto owned = std::make_unique<CNavObjBase>(&container, 3);
        book = owned.get();
        view.m_books.AddBook(std::move(owned));
        view.m_books.m_pCurrentBook = book;
        book->AddPage("Bench", "", 0, 0, 0);
        book->SetCurrentPage(0);

        std::vector<CDataChunk> chunks{MakeChunk("PAGEDATA", {{202, 0xFFFFFF}})};
        chunks.push_back(MakeChunk("GRADIENT", {{17001, 1}}));
        for (int i = 0; i < 20; ++i)
            chunks.push_back(MakeChunk("IMAGE", {{0, i * 10}, {1, i * 5}, {2, 100}, {3, 80}},
                                       "picture.gif"));
        for (int i = 0; i < 5; ++i)
            chunks.push_back(MakeChunk("FCNBT", {{0, i * 30}, {14000, 258}}));
        for (int i = 0; i < 8; ++i)
            chunks.push_back(MakeChunk("MC", {{0, 300}, {1, i * 40}, {2, 200}, {3, 100}}));
        for (int i = 0; i < 6; ++i)
            chunks.push_back(MakeChunk("TERTEXT", {{0, 20}, {1, i * 60}, {2, 220}, {3, 140},
                                                   {13027, 1}}));
        name = book->GetPageFileName(0);
        AddInternalFile(container, name, ChunkFileBytes(chunks));
        if (compressed) {
            // Resave the page in the compressed form the author's save writes.
            view.m_settings.m_bUsePageCompression = 1;
            CPage page(&view, book, book->GetPageGuid(0), name, &container, book->GetPageId(0));
            page.LoadWithMaster();
            page.WritePageFile(name);
        }
    }

    TestKinds kinds{{"IMAGE", "GRADIENT", "FCNBT"}, {PAGE_OBJECT_MULTIPLE_CHOICE}};
    TemporaryFolder folder;
    CPmtFile container;
    TestPageView view;
    CNavObjBase* book = nullptr;
    std::string name;
};

void BuildPage(benchmark::State& state, bool compressed)
{
    PageFixture fixture(compressed);
    for (auto _ : state) {
        CPage page(&fixture.view, fixture.book, fixture.book->GetPageGuid(0), fixture.name,
                   &fixture.container, fixture.book->GetPageId(0));
        page.LoadWithMaster();
        benchmark::DoNotOptimize(page.m_hosts.size());
    }
}

void BM_BuildPagePlain(benchmark::State& state)
{
    BuildPage(state, false);
}

void BM_BuildPageCompressed(benchmark::State& state)
{
    BuildPage(state, true);
}

// The media names of a page whose one chunk holds many records (a page pasted from another
// course, a template's page): one walk over the records, whatever their number.
void BM_PageMediaFiles(benchmark::State& state)
{
    TemporaryFolder folder;
    CPmtFile container;
    MakeContainer(container, folder / "many.aqc", 16, 16384, 512);
    CDataChunk chunk;
    chunk.SetName("IMAGE");
    for (int i = 0; i < state.range(0); ++i)
        chunk.SetInt(100000 + i, i);
    chunk.SetString(25, "picture.gif");
    const std::string name = "MANY.PG";
    if (!AddInternalFile(container, name, ChunkFileBytes({chunk}))) {
        state.SkipWithError("the page does not fit the course");
        return;
    }
    TestPageView view;
    CPage page(&view, nullptr, CGuid(), name, &container, 0);
    for (auto _ : state) {
        auto names = page.GetMediaFiles(name);
        benchmark::DoNotOptimize(names ? names->size() : 0);
    }
}

BENCHMARK(BM_BuildPagePlain)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PageMediaFiles)->Arg(6000)->Arg(60000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildPageCompressed)->Unit(benchmark::kMicrosecond);

}  // namespace
