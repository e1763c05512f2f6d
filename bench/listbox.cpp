// Fills, sorts and filters a list box of 50,000 channel rows and prints the times; each kind
// of list in a process of its own. Bar: filling under 200 ms.
#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>

#include <cstdio>

#include "platform/ui/Listbox.h"
#include "ui/DropOnRowListbox.h"
#include "support/Figures.h"
#include "support/Timing.h"

namespace {

QList<QStringList> makeRows(int n) {
    static const char* words[] = {"Das Erste", "ZDF", "Sky", "BBC", "Rai", "Canal", "Eurosport", "Arte",
                                  "Kabel", "ProSieben", "Sat.1", "RTL", "Nick", "MTV", "CNN", "TVE"};
    // The fixed seed gives both kinds of list the same rows on every run. Names can repeat, but
    // the third column holds the row's number in hexadecimal (61a8 for row 25000) and so differs
    // in each row.
    QRandomGenerator rng(42);
    QList<QStringList> rows;
    rows.reserve(n);
    for (int i = 0; i < n; ++i) {
        const QString name = QString("%1 %2 HD").arg(words[rng.bounded(16)]).arg(rng.bounded(100000));
        rows << QStringList{name, QString("19.2E"), QString("1:0:19:%1:3F5:1:C00000:0:0:0:").arg(i, 0, 16)};
    }
    return rows;
}

// L can be any list class with the methods used here. The steps of a round depend on their order:
// selecting, sorting and painting need the full list, and the clear that is timed empties it for
// the bulk fill.
template <class L> void run(const QString& name, L& lb, const QList<QStringList>& rows) {
    lb.resize(500, 600);
    lb.show();
    lb.setColumnCount(3);
    lb.setColumnWidths("50%, 60, *");
    lb.setHasHeading(true);
    QCoreApplication::processEvents();

    Bench::Figure one(name + QStringLiteral(" fill of 50,000 rows (AddRow)"), 200);
    Bench::Figure bulk(name + QStringLiteral(" fill of 50,000 rows (AddRows)"), 200);
    for (int round = 0; round < Bench::rounds(5); ++round) {
        // Removes, outside the timing, the filtered rows that the round before left.
        lb.DeleteAllRows();
        const double fillOne = timeIt([&] {
            for (const QStringList& r : rows)
                lb.AddRow(r);
        });
        // Selects and paints a middle row first, so that the timed selection is a jump of 24,000
        // rows from a list already drawn.
        lb.setListIndex(25000);
        lb.repaint();
        const double select = timeIt([&] { lb.setListIndex(49000); });
        const double sort = timeIt([&] {
            lb.setSortedColumn(0);
            lb.Sort();
        });
        // repaint() paints at once, where update() would only queue the work and leave it out of
        // the time.
        const double paint = timeIt([&] { lb.repaint(); });
        const double clear = timeIt([&] { lb.DeleteAllRows(); });
        const double fillBulk = timeIt([&] { lb.AddRows(rows); });
        // Filtering as the panes do it: empty the list and add the rows that match.
        const double filter = timeIt([&] {
            // The time includes emptying the full list. About one row in 16 has the word Sky, so
            // some 3,100 are added back.
            lb.DeleteAllRows();
            for (const QStringList& r : rows)
                if (r.first().contains("sky", Qt::CaseInsensitive))
                    lb.AddRow(r);
        });
        std::printf("round %d: fill (AddRow) %7.1f ms | fill (AddRows) %7.1f ms | sort %7.1f ms | filter %7.1f ms "
                    "(%d rows) | select %5.1f ms | paint %5.1f ms | clear %5.1f ms\n",
                    round + 1, fillOne, fillBulk, sort, filter, lb.ListCount(), select, paint, clear);
        one.add(fillOne);
        bulk.add(fillBulk);
    }
    one.print();
    bulk.print();
}

} // namespace

int main(int argc, char** argv) {
    Bench::startLikeTheProgram(argv);
    // One process measures only the kind returned here. Any name but "Listbox" takes the else
    // branch below, so a third kind would need a branch of its own.
    const QString kind = Bench::caseInFreshProcess(argc, argv, {"Listbox", "DropOnRowListbox"});
    QApplication app(argc, argv);
    Bench::programLook();
    const QList<QStringList> rows = makeRows(50000);
    if (kind == "Listbox") {
        Listbox lb;
        run(kind, lb, rows);
    } else {
        DropOnRowListbox lb;
        lb.setObjectName("lbBench");
        run(kind, lb, rows);
    }
    return 0;
}
