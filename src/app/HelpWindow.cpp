// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/HelpWindow.h"

#include "app/HelpBrowser.h"

#include <QHBoxLayout>
#include <QHelpContentModel>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexWidget>
#include <QHelpLink>
#include <QSplitter>
#include <QTabWidget>

namespace k2d::app {

// Joins a navigation pane with contents and index tabs to a page browser, all fed by one help
// engine. Picks in either tab and calls from outside meet in showUrl, which loads the page and
// brings the window forward. The engine must outlive the window, whose browser keeps a reference
// to it.
HelpWindow::HelpWindow(QHelpEngine& engine, QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName("HelpWindow");
    setWindowTitle(kCaption);
    resize(900, 640);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    m_navigation = new QTabWidget(splitter);
    m_browser = new HelpBrowser(engine, splitter);

    m_contents = engine.contentWidget();
    QHelpContentWidget* contents = m_contents;
    QHelpIndexWidget* index = engine.indexWidget();
    // addTab reparents the engine's widgets to the tab widget, so they are destroyed with this
    // window.
    m_navigation->addTab(contents, "Contents");
    m_navigation->addTab(index, "Index");
    connect(contents, &QHelpContentWidget::linkActivated, this, &HelpWindow::showUrl);
    // The contents arrive from the engine's own thread; open their first level when they do.
    connect(engine.contentModel(), &QHelpContentModel::contentsCreated, contents,
            [contents] { contents->expandToDepth(0); });
    // Covers contents that were ready before the connection was made, when no signal would follow.
    contents->expandToDepth(0);
    connect(index, &QHelpIndexWidget::documentActivated, this,
            [this](const QHelpLink& document, const QString&) { showUrl(document.url); });
    connect(index, &QHelpIndexWidget::documentsActivated, this,
            [this](const QList<QHelpLink>& documents, const QString&) {
                // A keyword with several pages opens the first; an empty list changes nothing.
                if (!documents.isEmpty())
                    showUrl(documents.first().url);
            });

    splitter->addWidget(m_navigation);
    splitter->addWidget(m_browser);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({240, 660});

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);
}

void HelpWindow::showUrl(const QUrl& url)
{
    m_browser->setSource(url);
    // A page without a contents entry leaves the previous selection standing.
    if (const QModelIndex entry = m_contents->indexOf(url); entry.isValid())
        m_contents->setCurrentIndex(entry);
    show();
    // show() keeps a minimised window minimised, so it is restored before being raised.
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

QUrl HelpWindow::currentUrl() const
{
    return m_browser->source();
}

} // namespace k2d::app
