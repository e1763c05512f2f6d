#include "bouquets/wSelectProviderOrSatellite.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/LanguageConstants.h"
#include "platform/ui/Label.h"
#include "platform/ui/Listbox.h"
#include "platform/ui/TextField.h"
#include "receiver/InputModule.h"

namespace L = LanguageConstants;

wSelectProviderOrSatellite::wSelectProviderOrSatellite(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("wSelectProviderOrSatellite"));
    setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    resize(320, 360);
    auto* layout = new QVBoxLayout(this);
    stHeading = new Label(this);
    stHeading->setBold(true);
    efSearch = new TextField(this);
    efSearch->setCueText(L::kSearch() + QStringLiteral("..."));
    lbNames = new Listbox(this);
    lbNames->setObjectName(QStringLiteral("lbNames"));
    lbNames->setColumnCount(1);
    lbNames->setSortedColumn(0);
    auto* buttons = new QHBoxLayout;
    pbAll = new QPushButton(this);
    pbCancel = new QPushButton(L::kCancel(), this);
    pbOk = new QPushButton(QStringLiteral("OK"), this);
    pbOk->setDefault(true);
    pbOk->setEnabled(false);
    buttons->addWidget(pbAll);
    buttons->addStretch();
    buttons->addWidget(pbCancel);
    buttons->addWidget(pbOk);
    layout->addWidget(stHeading);
    layout->addWidget(efSearch);
    layout->addWidget(lbNames, 1);
    layout->addLayout(buttons);

    connect(efSearch, &TextField::TextChange, this, &wSelectProviderOrSatellite::filter);
    connect(lbNames, &Listbox::Change, this, [this] { pbOk->setEnabled(lbNames->ListIndex() >= 0); });
    connect(lbNames, &Listbox::DoubleClick, this, [this] {
        if (lbNames->ListIndex() >= 0)
            pbOk->click();
    });
    connect(pbOk, &QPushButton::clicked, this, [this] {
        if (lbNames->ListIndex() >= 0)
            finish(lbNames->Text());
    });
    connect(pbAll, &QPushButton::clicked, this, [this] { finish(m_allText); });
    connect(pbCancel, &QPushButton::clicked, this, [this] { finish(QString()); });
    InputModule::state().InputText.clear();
    efSearch->setFocus();
}

void wSelectProviderOrSatellite::fill(const QString& heading, const QStringList& names, const QString& current,
                                      const QString& allText) {
    stHeading->setText(heading);
    m_allText = allText;
    pbAll->setText(allText);
    m_names.clear();
    for (const QString& n : names)
        if (!n.isEmpty() && !m_names.contains(n))
            m_names << n;
    filter();
    if (current != allText)
        for (int i = 0; i < lbNames->ListCount(); ++i)
            if (lbNames->Cell(i, 0) == current)
                lbNames->setListIndex(i);
}

void wSelectProviderOrSatellite::filter() {
    lbNames->DeleteAllRows();
    const QString text = efSearch->Text();
    QList<QStringList> rows;
    for (const QString& n : m_names)
        if (text.isEmpty() || n.contains(text, Qt::CaseInsensitive))
            rows.append({n});
    lbNames->AddRows(rows);
    lbNames->Sort();
}

void wSelectProviderOrSatellite::initSatellites(const QStringList& names, const QString& current) {
    fill(L::kSelectASatellite(), names, current, L::kAllSatellites());
}

void wSelectProviderOrSatellite::initProvider(const QStringList& names, const QString& current) {
    fill(L::kSelectAProvider(), names, current, L::kAllProviders());
}

void wSelectProviderOrSatellite::finish(const QString& answer) {
    m_answer = answer;
    InputModule::state().InputText = answer;
    accept();
}

QString wSelectProviderOrSatellite::choose(bool satellites, const QStringList& names, const QString& current,
                                           QWidget* parent) {
    wSelectProviderOrSatellite w(parent);
    if (satellites)
        w.initSatellites(names, current);
    else
        w.initProvider(names, current);
    w.exec();
    return w.answer();
}
