// Times appending a job's log to the main window's log area: 150,000 lines
// (one per chunk of a large split), handed over in batches as the refresh
// timer does, with the window drawing between batches. Prints the median
// time of a batch near the start and near the end of the log: when an
// append costs only the new text, the two stay close however long the log
// has grown. Usage: log_append [lines] [lines-per-batch]
#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/desktop/DesktopControls.h"
#include "platform/desktop/DesktopWindow.h"

namespace {

class LogWindow : public DesktopWindow {
protected:
    void _Layout() override {
        SetSize(1460, 700);
        SetTitle("Log");
    }
    void CreateControls() override {
        auto& log = _AddControl(std::make_unique<DesktopTextArea>(), "log");
        log.SetReadOnly(true);
        ControlDesign d;
        d.Left = 952;
        d.Top = 20;
        d.Width = 488;
        d.Height = 664;
        d.TabStop = false;
        log.ApplyDesign(d);
    }
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    const long lines = argc > 1 ? std::atol(argv[1]) : 150000;
    const long perBatch = std::max(1L, argc > 2 ? std::atol(argv[2]) : 150L);

    LogWindow* w = DesktopWindow::Create<LogWindow>();
    auto& log = w->ControlAs<DesktopTextArea>("log");
    std::vector<double> batchMs;
    QElapsedTimer total;
    total.start();
    for (long done = 0; done < lines;) {
        std::string batch;
        for (long i = 0; i < perBatch && done < lines; ++i, ++done)
            batch += "Created: /home/user/books/Book - " + std::to_string(done + 1) + ".txt\n";
        QElapsedTimer t;
        t.start();
        log.AddText(batch);
        QApplication::processEvents();  // the window draws, as between two ticks
        batchMs.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    }
    const double all = static_cast<double>(total.nsecsElapsed()) / 1e9;
    const size_t tenth = std::max<size_t>(1, batchMs.size() / 10);
    const double first = Median(std::vector<double>(batchMs.begin(), batchMs.begin() + tenth));
    const double last = Median(std::vector<double>(batchMs.end() - tenth, batchMs.end()));
    std::printf("log append: %ld lines in %zu batches, %.2f s in all\n", lines, batchMs.size(), all);
    std::printf("log append: median batch %.3f ms in the first tenth, %.3f ms in the last (ratio %.2f)\n", first, last,
                first > 0 ? last / first : 0.0);
    const bool exact = log.Text().size() > 0 && log.Text().back() == '\n';
    delete w;
    return exact ? 0 : 1;
}
