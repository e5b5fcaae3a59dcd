// Opening the replay browser over a folder of 2,000 replays (the rescan, the list laid out and one
// frame drawn), and narrowing the mod browser's list of 2,000 names by a typed prefix. Goal: under
// 20 ms each. Run under xvfb-run without a display.

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <guichan/key.hpp>
#include <guichan/keyevent.hpp>
#include <guichan/opengl/openglgraphics.hpp>
#include <guichan/widgets/container.hpp>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/startup.h"
#include "base/filelist.h"
#include "bench/bench_font_window.h"
#include "gui/file_browsers.h"
#include "gui/list_models.h"
#include "gui/text_gui.h"
#include "gui/truetypefont.h"

namespace fs = std::filesystem;

namespace {

const int WIDTH = 1280;
const int HEIGHT = 720;
const int FILES = 2000;

BenchFontWindow* win;

// The GUI of one benchmark: a top container drawn by the toolkit into the window.
struct BenchGui {
    gcn::OpenGLGraphics graphics{WIDTH, HEIGHT};
    gcn::TextGui gui;
    gcn::Container top;
    TrueTypeFont font{1};
    BenchGui()
    {
        top.setSize(WIDTH, HEIGHT);
        top.setOpaque(false);
        gui.setGraphics(&graphics);
        gui.setTop(&top);
        gcn::Widget::setGlobalFont(&font);
    }
    ~BenchGui()
    {
        gui.setTop(nullptr);
        gcn::Widget::setGlobalFont(nullptr);
    }
    void frame()
    {
        glClear(GL_COLOR_BUFFER_BIT);
        gui.logic();
        gui.draw();
        glFinish();
    }
};

// A scratch folder with `dir` holding FILES names "<prefix><i>.<ext>", current while it lives.
struct BenchFolder {
    fs::path old_dir;
    std::string path;
    FileList* lists[3] = {};
    BenchFolder()
    {
        char tmp[] = "/tmp/file_browser_bench-XXXXXX";
        path = mkdtemp(tmp) ? tmp : "";
        old_dir = fs::current_path();
        fs::current_path(path);
        const char* dirs[2] = {"replay", "data/mod"};
        const char* exts[2] = {"rpl", "vkm"};
        const char* prefixes[4] = {"ab", "Ac", "bd", "ze"};
        for (int d = 0; d < 2; d++) {
            fs::create_directories(dirs[d]);
            for (int i = 0; i < FILES; i++)
                std::ofstream(std::string(dirs[d]) + "/" + prefixes[i % 4] + std::to_string(i) + "." + exts[d]);
        }
        for (int i = 0; i < 3; i++) {
            filelist_create(&lists[i]);
            set_file_list(i, lists[i]);
        }
    }
    ~BenchFolder()
    {
        for (int i = 0; i < 3; i++) {
            set_file_list(i, nullptr);
            filelist_destroy(lists[i]);
        }
        fs::current_path(old_dir);
        fs::remove_all(path);
    }
};

// One iteration: open (rescan and select row 0), one frame drawn, close.
void BM_ReplaysOpen2000(benchmark::State& state)
{
    if (!win->ok) {
        state.SkipWithError("no display or fonts (run under xvfb-run)");
        return;
    }
    BenchFolder folder;
    BenchGui g;
    Replays replays(&g.top);
    for (auto _ : state) {
        replays.open();
        g.frame();
        replays.close();
    }
    if (replays.model()->getNumberOfElements() != FILES)
        state.SkipWithError("the replays were not all listed");
}
BENCHMARK(BM_ReplaysOpen2000)->Unit(benchmark::kMillisecond)->Iterations(50);

// One iteration: a two-letter prefix typed (the filter on key release) and one frame drawn, then
// the field emptied again (the whole list back) and another frame.
void BM_ModsFilter2000(benchmark::State& state)
{
    if (!win->ok) {
        state.SkipWithError("no display or fonts (run under xvfb-run)");
        return;
    }
    BenchFolder folder;
    BenchGui g;
    Mods mods(&g.top);
    mods.open();
    gcn::KeyEvent release(mods.search_field(), false, false, false, false, gcn::KeyEvent::RELEASED, false,
                          gcn::Key('c'));
    int narrowed = 0;
    for (auto _ : state) {
        mods.search_field()->setText("aC");
        mods.keyReleased(release);
        narrowed = mods.model()->getNumberOfElements();
        g.frame();
        mods.search_field()->setText("");
        mods.keyReleased(release);
        g.frame();
    }
    mods.close();
    if (narrowed != FILES / 4)
        state.SkipWithError("the filter did not narrow the list");
}
BENCHMARK(BM_ModsFilter2000)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace

int main(int argc, char** argv)
{
    BenchFontWindow w(WIDTH, HEIGHT, "/tmp/file_browser_fonts-XXXXXX", bench_gl_set_rgba, bench_gl_set_rgb);
    win = &w;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
