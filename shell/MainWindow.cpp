/*
 * Builds the main window: a left panel with toolbar, menu tree and step list, a work area that
 * stacks the open forms, and a status bar with a clock. The constructor makes the widgets,
 * registers the window as stack host and calls LoadMainWindow, which restores the placement,
 * translates the texts, fills the menu and shows the canvas. Tree clicks, the Enter key and
 * toolbar buttons lead to RunMenuCommand, which hands the command to the installed handler.
 * OpenFromMenu locks the menu and enables the steps while a form is open; ShowMainMenu reverses
 * that. Splitter places are kept in twips and turned into pixel sizes by SizeControls.
 */
#include "shell/MainWindow.h"
#include "shell/MenuDispatcher.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "common/Messages.h"
#include "common/Openers.h"
#include "common/Settings.h"
#include "database/AsOf.h"
#include "database/Connections.h"
#include "database/CurrentUser.h"
#include "database/FieldText.h"
#include "fillers/FormTranslation.h"
#include "fillers/Loaders.h"
#include "platform/MessagePresenter.h"
#include "shell/Caption.h"
#include "shell/FormOpeners.h"
#include "shell/FormRegistry.h"
#include "shell/Icons.h"
#include "shell/Menu.h"
#include "shell/ReportMessage.h"
#include "shell/Startup.h"
#include "shell/frmMivoHistory.h"
#include "ui/DateBox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScreen>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>

namespace MivoForms {

namespace {

// The toolbar strip's line and the vertical splitter bar's width, in twips.
const int ToolbarLineX = 525, SplitterWidth = 75;

// The window constructed last is the one Instance() answers. The QPointer becomes null by itself
// when that window is destroyed, so callers get null and not a dangling pointer.
QPointer<frmMivoMain> g_instance;
// Shared by the whole process and independent of the window's life. While it is empty,
// RunMenuCommand falls back to its own short list of answers.
MenuCommandHandler g_menuHandler;

// Every command of the menu; until the dispatcher is installed, those without
// their form yet say so.
const QStringList &MenuCommands()
{
    // The literal pieces are joined into one text and split at single blanks. A piece followed by
    // another must therefore end with a blank, or two names would merge into one; a double blank
    // would add an empty name to the list.
    static const QStringList commands =
        QStringLiteral(
            "Departments Properties Users Customers AdministrationArticles AdministrationConsumables "
            "AdministrationPackingMaterials AdministrationMachines AdministrationMachineSpareParts AdministrationTools "
            "AdministrationOther AdministrationProducts AdministrationSubModules Employees Warehouses Workplaces Tests "
            "Suppliers Manufacturers OperationPlans Delivery WareIncomeArticles WareIncomeConsumables "
            "WareIncomePackingMaterials WareIncomeMachines WareIncomeMachineSpareParts WareIncomeTools "
            "IncomeRejectedMaterials Isolator BlockedMaterials RejectedMaterials SupplierEvaluationReport "
            "MaterialIncomeChartReport MaterialIncomeReport CancelMaterialIncome LotControlReport IsolatorReport "
            "RejectedMaterialsReport Orders Export BookInTheOutgoingStore BookInTheStoreArticle "
            "BookInTheStoreConsumable "
            "BookInTheStorePackingMaterial BookInTheStoreMachine BookInTheStoreMachineSparePart BookInTheStoreTool "
            "BookInTheStoreSubModule StoreArticle StoreConsumable StorePackingMaterial StoreMachine "
            "StoreMachineSparePart "
            "StoreTool StoreSubModule ProductionArticles ProductionConsumables ProductionPackingMaterials "
            "ProductionMachines "
            "ProductionMachineSpareParts ProductionTools ProductionSubModules CreateProductionPlan ViewProductionPlan "
            "CancelInvoice Lots DoLotControl LotAddMaterial LotRemoveMaterial Documents DocumentsReport About Help")
            .split(u' ');
    return commands;
}

void RegisterShellForms()
{
    RegisterForm(QStringLiteral("frmMivoAbout"), [] { return new frmMivoAbout; });
    RegisterHistoryForm();
}

QSize DefaultWindowSize()
{
    QSize size(1280, 800);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect free = screen->availableGeometry();
        // Nine tenths of the free screen area is the upper limit: a free area of 1280 by 720 gives
        // a window of 1152 by 648. Without a screen, or with a free area below 800 by 600, the
        // size stays 1280 by 800.
        if (free.width() >= 800 && free.height() >= 600) size = size.boundedTo(free.size() * 9 / 10);
    }
    return size;
}

// Reads a user setting as a whole number. A stored text that is blank or not a whole number counts
// as missing and gives the default.
int SettingNumber(const QString &name, int defaultValue)
{
    bool ok = false;
    const int value = MivoCommon::GetUserSetting(name, QString::number(defaultValue)).trimmed().toInt(&ok);
    return ok ? value : defaultValue;
}

} // namespace

// A splitter bar: dragging it moves the layout's splitter position.
class SplitterBar : public QWidget {
public:
    SplitterBar(QWidget *parent, const QString &name, Qt::CursorShape cursor) : QWidget(parent)
    {
        setObjectName(name);
        setCursor(cursor);
    }
    // The window sets these two callbacks. The point passed to moved is relative to the bar
    // itself, so the receiver has to add the bar's own position.
    std::function<void(QPoint)> moved;
    std::function<void()> released;
    bool dragging = false;

protected:
    // The base class is not called, because it would ignore the event and let it travel on to the
    // parent.
    void mousePressEvent(QMouseEvent *) override { dragging = true; }
    void mouseMoveEvent(QMouseEvent *e) override
    {
        if (dragging && moved) moved(e->position().toPoint());
    }
    void mouseReleaseEvent(QMouseEvent *) override
    {
        if (released) released();
        dragging = false;
    }
};

// The menu block: as high as the horizontal splitter's place while the
// panel has room, lower when the window is made lower than that.
class MenuBlock : public QWidget {
public:
    using QWidget::QWidget;
    // The height serves as size hint and as maximum at once, so the layout never makes the block
    // higher than the splitter's place. m_height is set before updateGeometry, since that call
    // makes the layout ask for the hint again.
    void SetHeight(int pixels)
    {
        m_height = pixels;
        setMaximumHeight(pixels);
        updateGeometry();
    }
    QSize sizeHint() const override { return QSize(QWidget::sizeHint().width(), m_height); }
    // A minimum of zero lets the column squeeze the block. The base class would answer the minimum
    // of the label and tree inside, and the block could then not become lower than those.
    QSize minimumSizeHint() const override { return QSize(QWidget::minimumSizeHint().width(), 0); }

private:
    int m_height = 0;
};

void SetMenuCommandHandler(MenuCommandHandler handler) { g_menuHandler = std::move(handler); }

// ---- frmCanvas --------------------------------------------------------------

frmCanvas::frmCanvas(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmCanvas"));
    setAutoFillBackground(true);
    QPixmap picture(TwipsToPixels(6300), TwipsToPixels(3300));
    {
        // The painter lives in a block of its own so that it has finished before the label takes
        // the pixmap.
        picture.fill(Qt::transparent);
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, picture.width(), picture.height());
        g.setColorAt(0, QColor(225, 235, 250));
        g.setColorAt(1, QColor(190, 210, 240));
        p.setPen(QPen(QColor(120, 140, 190), 2));
        p.setBrush(g);
        p.drawRoundedRect(picture.rect().adjusted(2, 2, -2, -2), 18, 18);
        QFont f(QStringLiteral("Times New Roman"));
        f.setPixelSize(picture.height() / 4);
        f.setBold(true);
        f.setItalic(true);
        p.setFont(f);
        p.setPen(QColor(30, 50, 140));
        // Taking a fifth off the bottom puts the centre of the name at two fifths of the height.
        // The smaller line below gets a rectangle that starts a third of the way down, so its
        // centre lies at two thirds and the two texts stay apart.
        p.drawText(picture.rect().adjusted(0, 0, 0, -picture.height() / 5), Qt::AlignCenter,
                   QStringLiteral("pelvarine"));
        f.setPixelSize(picture.height() / 12);
        f.setItalic(false);
        f.setBold(false);
        p.setFont(f);
        p.drawText(picture.rect().adjusted(0, picture.height() / 3, 0, 0), Qt::AlignCenter,
                   QStringLiteral("quality and production"));
    }
    m_canvas = new QLabel(this);
    m_canvas->setObjectName(QStringLiteral("imgCanvas"));
    m_canvas->setPixmap(picture);
    m_canvas->resize(picture.size());

    QPixmap logo(TwipsToPixels(1770), TwipsToPixels(510));
    {
        logo.fill(Qt::transparent);
        QPainter p(&logo);
        QFont f(QStringLiteral("Times New Roman"));
        f.setPixelSize(logo.height() * 2 / 3);
        f.setBold(true);
        f.setItalic(true);
        p.setFont(f);
        p.setPen(QColor(30, 50, 140));
        p.drawText(logo.rect(), Qt::AlignCenter, QStringLiteral("pelvarine"));
    }
    m_logo = new QLabel(this);
    m_logo->setObjectName(QStringLiteral("imgMain"));
    m_logo->setPixmap(logo);
    m_logo->resize(logo.size());
    m_logo->setCursor(Qt::PointingHandCursor);
    m_logo->setAttribute(Qt::WA_Hover);
    // QLabel has no clicked signal, so this filter opens the page when a mouse button is released
    // on the logo. It returns false to let the label handle the event as well, and as a child of
    // the label it is deleted with it.
    struct Click : QObject {
        using QObject::QObject;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::MouseButtonRelease)
                MivoCommon::OpenUrl(QStringLiteral("https://pelvarine.example.org"));
            return false;
        }
    };
    m_logo->installEventFilter(new Click(m_logo));
}

void frmCanvas::showEvent(QShowEvent *event)
{
    // The flag is read again at each show, and in paintEvent too, so a change made while the
    // window is open takes effect without a restart.
    m_canvas->setVisible(MivoDataBase::GetShowCanvas());
    Arrange();
    QWidget::showEvent(event);
}

void frmCanvas::paintEvent(QPaintEvent *event)
{
    const bool show = MivoDataBase::GetShowCanvas();
    // Visibility is touched only when the flag differs from the present state. Setting it on each
    // paint could cause further repaints from within painting.
    if (m_canvas->isVisible() != show) m_canvas->setVisible(show);
    QWidget::paintEvent(event);
}

void frmCanvas::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Arrange();
}

void frmCanvas::Arrange()
{
    m_logo->move(width() - m_logo->width(), height() - m_logo->height());
    // isHidden looks at the picture's own flag, whereas isVisible also depends on its parents. The
    // picture is thus centred by a resize that comes before the form is on the screen.
    if (!m_canvas->isHidden()) m_canvas->move((width() - m_canvas->width()) / 2, (height() - m_canvas->height()) / 2);
}

// ---- frmMivoMain ------------------------------------------------------------

frmMivoMain::frmMivoMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMivoMain"));
    setProperty("Tag", QStringLiteral("frmMivoMain"));
    setWindowTitle(QStringLiteral("pelvarine"));
    g_instance = this;
    RegisterShellForms();

    m_images = new MivoCommon::ImageList(this);
    m_images->setObjectName(QStringLiteral("imlMenu"));
    // The list has to be filled before the menu is loaded, because the tree's nodes and the
    // toolbar buttons take their pictures from it by key.
    FillMenuImageList(*m_images);

    auto *central = new QWidget(this);
    auto *row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_panel = new QWidget(central);
    m_panel->setObjectName(QStringLiteral("picMainMenu"));
    m_work = new QStackedWidget(central);
    m_work->setObjectName(QStringLiteral("mdiWork"));
    // The work area takes the room the window has: a form that asks for more
    // never widens the window past the screen (and keeps it so after it closes).
    m_work->setMinimumSize(1, 1);
    row->addWidget(m_panel);
    row->addWidget(m_work, 1);
    setCentralWidget(central);

    // The left panel, left to right: the toolbar strip, the column of menu
    // tree and step list, the vertical splitter bar. The column holds, top to
    // bottom, the menu block (label and tree, as high as the horizontal
    // splitter's place), the horizontal splitter bar, the steps label and the
    // step list down to the panel's foot.
    auto *panelRow = new QHBoxLayout(m_panel);
    panelRow->setContentsMargins(0, 0, 0, 0);
    panelRow->setSpacing(0);
    const int gap = TwipsToPixels(50), indent = TwipsToPixels(50);

    m_toolBar = new QWidget(m_panel);
    m_toolBar->setObjectName(QStringLiteral("picToolBar"));
    auto *toolRow = new QHBoxLayout(m_toolBar);
    toolRow->setContentsMargins(0, 0, 0, 0);
    toolRow->setSpacing(0);
    auto *buttons = new QWidget(m_toolBar);
    buttons->setObjectName(QStringLiteral("picToolBarButtons"));
    buttons->setFixedWidth(TwipsToPixels(ToolbarLineX));
    m_toolButtons = new QVBoxLayout(buttons);
    m_toolButtons->setContentsMargins(TwipsToPixels(80), TwipsToPixels(80), 0, 0);
    m_toolButtons->setSpacing(0);
    // This stretch must remain the last item of the layout: GetUserToolbar inserts buttons at
    // count() - 1, directly in front of it.
    m_toolButtons->addStretch(1);
    toolRow->addWidget(buttons);
    m_toolbarLine = new QFrame(m_toolBar);
    m_toolbarLine->setObjectName(QStringLiteral("linVerticalToolbar"));
    m_toolbarLine->setFrameShape(QFrame::VLine);
    m_toolbarLine->setStyleSheet(QStringLiteral("color: gray;"));
    m_toolbarLine->setFixedWidth(2);
    toolRow->addWidget(m_toolbarLine);
    toolRow->addStretch(1);
    panelRow->addWidget(m_toolBar);

    auto *column = new QWidget(m_panel);
    column->setObjectName(QStringLiteral("picMenuColumn"));
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(0);
    m_menuBlock = new MenuBlock(column);
    m_menuBlock->setObjectName(QStringLiteral("picMenuBlock"));
    auto *menuLayout = new QVBoxLayout(m_menuBlock);
    menuLayout->setContentsMargins(0, 0, 0, gap);
    menuLayout->setSpacing(gap);
    m_menuLabel = new QLabel(QStringLiteral("Menu"), m_menuBlock);
    m_menuLabel->setObjectName(QStringLiteral("lblMenu"));
    m_menuLabel->setProperty("Tag", QStringLiteral("lblMenu"));
    m_menuLabel->setContentsMargins(indent, 0, 0, 0);
    menuLayout->addWidget(m_menuLabel);
    m_tree = new QTreeWidget(m_menuBlock);
    m_tree->setObjectName(QStringLiteral("tvMainMenu"));
    m_tree->setHeaderHidden(true);
    MivoCommon::SetTreeImageList(m_tree, m_images);
    menuLayout->addWidget(m_tree, 1);
    columnLayout->addWidget(m_menuBlock);
    m_splitterMenu = new SplitterBar(column, QStringLiteral("imgSplitterMenu"), Qt::SizeVerCursor);
    m_splitterMenu->setFixedHeight(TwipsToPixels(105));
    auto *splitterLayout = new QVBoxLayout(m_splitterMenu);
    splitterLayout->setContentsMargins(0, 0, 0, 0);
    m_menuLine = new QFrame(m_splitterMenu);
    m_menuLine->setObjectName(QStringLiteral("linHorizontal"));
    m_menuLine->setFrameShape(QFrame::HLine);
    m_menuLine->setStyleSheet(QStringLiteral("color: gray;"));
    m_menuLine->setFixedHeight(2);
    splitterLayout->addWidget(m_menuLine);
    splitterLayout->addStretch(1);
    columnLayout->addWidget(m_splitterMenu);
    m_stepsLabel = new QLabel(QStringLiteral("Steps"), column);
    m_stepsLabel->setObjectName(QStringLiteral("lblSteps"));
    m_stepsLabel->setProperty("Tag", QStringLiteral("lblSteps"));
    m_stepsLabel->setContentsMargins(indent, 0, 0, 0);
    columnLayout->addWidget(m_stepsLabel);
    columnLayout->addSpacing(gap);
    m_steps = new QListWidget(column);
    m_steps->setObjectName(QStringLiteral("lvSteps"));
    columnLayout->addWidget(m_steps, 1);
    panelRow->addWidget(column, 1);

    m_splitter = new SplitterBar(m_panel, QStringLiteral("imgSplitter"), Qt::SizeHorCursor);
    m_splitter->setFixedWidth(TwipsToPixels(SplitterWidth));
    panelRow->addWidget(m_splitter);

    auto *status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("sbMivoMain"));
    setStatusBar(status);
    // Eight panels, numbered from 1 in their object names and in StatusPanel, but from 0 in
    // m_panels. The first two share the free width and receive the user and catalog names, the
    // next four show key names greyed out, and the last two receive date and time.
    const char *const keys[] = {"", "", "SCRL", "INS", "NUM", "CAPS", "", ""};
    for (int i = 0; i < 8; ++i) {
        auto *panel = new QLabel(QLatin1String(keys[i]), status);
        panel->setObjectName(QStringLiteral("sbPanel%1").arg(i + 1));
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setMinimumWidth(i < 2 ? 140 : 50);
        if (i >= 2 && i <= 5) panel->setEnabled(false);
        if (i < 2)
            status->addWidget(panel, 1);
        else
            status->addPermanentWidget(panel);
        // The filter sits on all the panels, but eventFilter reacts to a double click on the date
        // panel alone.
        panel->installEventFilter(this);
        m_panels.push_back(panel);
    }
    m_clock = new QTimer(this);
    connect(m_clock, &QTimer::timeout, this, &frmMivoMain::UpdateClock);
    m_clock->start(1000);
    // The first tick comes a second later, so the clock is filled at once. It writes to the
    // seventh and eighth panels and must not run before the loop above has made them.
    UpdateClock();

    m_canvasForm = new frmCanvas;
    m_work->addWidget(m_canvasForm);

    // The mouse position is relative to the bar, so the bar's x is added to get a place in the
    // panel. SizeControls then moves the bar along, and the next position is measured from its new
    // place.
    m_splitter->moved = [this](QPoint p) { DragVerticalSplitterTo(PixelsToTwips(m_splitter->x() + p.x())); };
    m_splitter->released = [this] { SizeControls(m_vertical, m_horizontal); };
    m_splitterMenu->moved = [this](QPoint p) { DragHorizontalSplitterTo(PixelsToTwips(m_splitterMenu->y() + p.y())); };
    m_splitterMenu->released = [this] { SizeControls(m_vertical, m_horizontal); };

    connect(m_tree, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *node) { RunMenuCommand(MenuNodeCommand(node)); });
    m_tree->installEventFilter(this);
    // Only folders change their picture: a command keeps its own image even
    // when the tree reports it expanded (expanding everything does so).
    connect(m_tree, &QTreeWidget::itemExpanded, this, [](QTreeWidgetItem *node) {
        if (node->childCount() > 0) MivoDataBase::SetNodeImage(node, QStringLiteral("MenuOpen"));
    });
    connect(m_tree, &QTreeWidget::itemCollapsed, this, [](QTreeWidgetItem *node) {
        if (node->childCount() > 0) MivoDataBase::SetNodeImage(node, QStringLiteral("MenuClose"));
    });
    connect(m_steps, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { ActivateStackForm(GetFormIndex(item)); });

    SetStackHost(this);
    // A handler set before the window is built is kept; the standard dispatcher is installed only
    // when there is none.
    if (!g_menuHandler) InstallMenuDispatcher();
    m_loadResult = LoadMainWindow();
    m_loaded = true;
    // A failed load does not stop the window from opening. The failure arrives as a result and
    // leads to a message.
    if (!m_loadResult) MivoCommon::ShowGenerateReportMessage();
}

frmMivoMain::~frmMivoMain()
{
    // Only the window's own registration is removed; another window that has become the host in
    // the meantime stays registered.
    if (GetStackHost() == this) SetStackHost(nullptr);
    // The forms still open go with the window; the shared ones are kept.
    while (m_work->count() > 0) {
        QWidget *w = m_work->widget(0);
        // removeWidget lowers count(), which is what ends the loop, but it neither deletes the
        // widget nor changes its parent.
        m_work->removeWidget(w);
        // A form with WA_DeleteOnClose belongs to one opening and is deleted here, as is the
        // canvas. Any other form must lose its parent, or it would be destroyed together with the
        // work area while others still expect to share it.
        if (w == m_canvasForm || w->testAttribute(Qt::WA_DeleteOnClose))
            delete w;
        else
            w->setParent(nullptr);
    }
    FormStack::Clear();
}

frmMivoMain *frmMivoMain::Instance() { return g_instance; }

QLabel *frmMivoMain::StatusPanel(int number) const
{
    // Panels are numbered from 1, so 7 is the date and 8 the time. A number outside the range
    // gives null, which the caller has to expect.
    return number >= 1 && number <= static_cast<int>(m_panels.size()) ? m_panels[number - 1] : nullptr;
}

void frmMivoMain::UpdateClock()
{
    // One reading serves both panels, so date and time cannot come from different sides of
    // midnight.
    const QDateTime now = QDateTime::currentDateTime();
    // The day as the date boxes show it: the desktop's short format, the
    // year in full.
    m_panels[6]->setText(QLocale().toString(now.date(), Platform::DateBox::DisplayFormat()));
    m_panels[7]->setText(now.time().toString(QStringLiteral("HH:mm")));
}

bool frmMivoMain::LoadMainWindow()
{
    try {
        // The state 2 stands for a maximised window, as SavePlacement writes it. A missing or
        // unreadable setting counts as 2 as well, so a user without stored settings starts
        // maximised; any other number restores the stored geometry, which is in twips.
        if (SettingNumber(QStringLiteral("WindowState"), 2) == 2) {
            // Where maximising has no effect (no window manager), the window
            // still opens at a size its panes fit in.
            resize(DefaultWindowSize());
            setWindowState(Qt::WindowMaximized);
        } else {
            setWindowState(Qt::WindowNoState);
            setGeometry(TwipsToPixels(SettingNumber(QStringLiteral("MainLeft"), 1000)),
                        TwipsToPixels(SettingNumber(QStringLiteral("MainTop"), 1000)),
                        TwipsToPixels(SettingNumber(QStringLiteral("MainWidth"), 6500)),
                        TwipsToPixels(SettingNumber(QStringLiteral("MainHeight"), 6500)));
        }
        m_splitter->dragging = false;
        m_splitterMenu->dragging = false;
        m_vertical = 4500;
        // The splitter starts 2250 twips above the panel's foot: a panel of 12000 twips gives
        // 9750, and one lower than 2250 gives 0.
        m_horizontal = std::max(0, PixelsToTwips(m_panel->height()) - 2250);
        // The results are kept in variables and combined at the end, so a failed translation or
        // menu does not keep the remaining steps from running.
        const bool translated = MivoDataBase::SetFormLanguage(this);
        const bool menu = GetUserMenuToolbar();
        m_panels[0]->setText(MivoDataBase::GetMainUserName());
        m_panels[1]->setText(MivoDataBase::GetCatalogName());
        m_canvasForm->show();
        const bool mainMenu = ShowMainMenu();
        SizeControls(m_vertical, m_horizontal);
        return translated && menu && mainMenu;
    } catch (...) {
        return MivoCommon::ReportCaught("LoadMainWindow", false);
    }
}

void frmMivoMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Sizes the panes again now that the window is shown. The null event tells resizeEvent to
    // leave out the base class, since no real resize took place.
    resizeEvent(nullptr);
}

void frmMivoMain::resizeEvent(QResizeEvent *event)
{
    if (event) QMainWindow::resizeEvent(event);
    // Widening the window causes another resize event, but that one finds the width large enough,
    // so this does not go on endlessly.
    if (width() < TwipsToPixels(450)) resize(TwipsToPixels(450), height());
    // The panel has its height only once the window is laid out: the
    // splitter's place from the load is taken from it then.
    if (m_horizontalFromLoad) m_horizontal = std::max(0, PixelsToTwips(m_panel->height()) - 2250);
    SizeControls(m_vertical, m_horizontal);
}

// Applies the two splitter places, given in twips from the panel's left and top edges. It fixes
// the sizes of toolbar, panel and menu block, and the layouts place the rest. It stores neither
// value; callers pass m_vertical and m_horizontal.
bool frmMivoMain::SizeControls(int x, int y)
{
    // The panel ends at the vertical splitter's right edge; the toolbar strip
    // reaches just past its line when there is room for it.
    const int right = x + SplitterWidth;
    // With x = 4500 the right edge is 4575, the strip gets 545 and the column keeps 3955 twips.
    // With x = 450 the right edge is 525, which has no room for 545, so the strip takes all 450
    // and nothing is left for tree and steps.
    const int toolWidth = ToolbarLineX + 20 < right ? ToolbarLineX + 20 : x;
    m_toolBar->setFixedWidth(TwipsToPixels(toolWidth));
    m_panel->setFixedWidth(TwipsToPixels(right));
    // The menu block ends at the horizontal splitter's place.
    m_menuBlock->SetHeight(TwipsToPixels(std::max(0, y)));
    // Tree and step list narrower than the splitter bar are hidden.
    const bool fits = TwipsToPixels(x - toolWidth) >= TwipsToPixels(SplitterWidth);
    // The two are hidden and shown together, on every call, so they come back as soon as the bar
    // is dragged far enough to the right.
    m_tree->setVisible(fits);
    m_steps->setVisible(fits);
    return true;
}

void frmMivoMain::DragVerticalSplitterTo(int x)
{
    const int highest = PixelsToTwips(width()) - 450;
    // Keeps the bar 450 twips away from both window edges: in a window of 12000 twips, a drag to
    // 11800 ends at 11550. The lower limit is applied last and therefore wins when the window is
    // too narrow for both.
    m_vertical = std::max(450, std::min(x, highest));
    SizeControls(m_vertical, m_horizontal);
}

void frmMivoMain::DragHorizontalSplitterTo(int y)
{
    const int highest = PixelsToTwips(m_panel->height()) - 2250;
    // Leaves at least 2250 twips above the bar and, if the panel is high enough, as much below it.
    // In a panel lower than 4500 the two limits cross and the lower one wins.
    m_horizontal = std::max(2250, std::min(y, highest));
    // From now on the place is the user's choice, so resizeEvent must no longer derive it from the
    // panel's height.
    m_horizontalFromLoad = false;
    SizeControls(m_vertical, m_horizontal);
}

bool frmMivoMain::GetUserMenuToolbar()
{
    // The tree has to be loaded first, because GetUserToolbar looks up its menu items there. The
    // toolbar is tried even if loading the tree failed.
    const bool tree = LoadMenuTextImage(m_tree, false, false);
    const bool toolbar = GetUserToolbar();
    return tree && toolbar;
}

// Makes one button per row of the user's toolbar whose menu item is in the tree; the node supplies
// the command and whether it is enabled. Buttons already there are kept and new ones are added
// after them, so UnloadToolbarButtons has to run before a refill.
bool frmMivoMain::GetUserToolbar()
{
    try {
        Db::Recordset tips;
        // Tooltips are an extra: if this query fails or finds nothing, the buttons appear without
        // them. A failure of the second query, in contrast, is thrown, reported below and answered
        // with false.
        const bool tipsUsable =
            MivoDataBase::GetDBObjects(MivoDataBase::SystemIndex, {QStringLiteral("MivoMenu")},
                                       QStringLiteral("SELECT MenuToolTip, MivoMenuIndexID")
                                           + QStringLiteral(" FROM MivoMenu") + QStringLiteral(" WHERE LanguageID = ")
                                           + MivoDataBase::IDToSQL(QString::number(MivoDataBase::GetLanguageID())),
                                       MivoCommon::EmptyDate(), MivoDataBase::ViewAtDate, tips)
            && tips.isOpen() && tips.recordCount() > 0;
        Db::Recordset entries;
        if (!MivoDataBase::GetDBObjects(
                MivoDataBase::MainIndex, {QStringLiteral("MivoUserToolbar")},
                QStringLiteral("SELECT ObjectID, MivoMenuIndexID") + QStringLiteral(" FROM MivoUserToolbar")
                    + QStringLiteral(" WHERE MivoUserID = ") + MivoDataBase::IDToSQL(MivoDataBase::GetMainUserID())
                    + QStringLiteral(" ORDER BY OrderRow"),
                MivoCommon::EmptyDate(), MivoDataBase::ViewAtDate, entries))
            throw std::runtime_error("The personal toolbar could not be read.");
        const int size = TwipsToPixels(375);
        for (; !entries.eof(); entries.moveNext()) {
            const QString id = MivoDataBase::GetFieldValue(entries.field(QStringLiteral("MivoMenuIndexID")), QString());
            if (id.isEmpty()) continue;
            // The tree keys these nodes by the menu ID followed by the letter c, so ID 12 is
            // looked up as "12c".
            QTreeWidgetItem *node = MivoCommon::TreeNodeByKey(m_tree, id + u'c');
            if (!node) continue; // no right to that menu item
            auto *button = new QToolButton;
            button->setObjectName(QStringLiteral("cmdToolbarButton"));
            // Counts from 1 over the buttons made so far, so rows skipped above leave no gap in
            // the numbering.
            button->setProperty("Index", static_cast<int>(m_buttons.size()) + 1);
            const QString command = MenuNodeCommand(node);
            button->setProperty("Tag", command);
            button->setFixedSize(size, size);
            // The buttons stack downward from the strip's top.
            m_toolButtons->insertWidget(m_toolButtons->count() - 1, button);
            const QString key = GetMenuImageKey(m_images, command);
            if (!key.isEmpty()) button->setIcon(m_images->icon(key));
            button->setAutoRaise(true);
            if (tipsUsable && tips.find(QStringLiteral("MivoMenuIndexID = ") + MivoDataBase::IDToSQL(id), 0, true)) {
                // find() starts at the current row; a miss leaves it at the end.
                button->setToolTip(MivoDataBase::GetFieldValue(tips.field(QStringLiteral("MenuToolTip")), QString()));
            }
            // Rows are visited in toolbar order, not in the order of the tips. Without going back
            // to the first row, a tip standing before the last hit would be missed.
            if (tipsUsable) tips.moveFirst();
            // A command that cannot act is shown, but disabled, as in the tree.
            button->setEnabled(!node->isDisabled());
            connect(button, &QToolButton::clicked, this,
                    [this, button] { RunMenuCommand(button->property("Tag").toString()); });
            button->show();
            m_buttons.push_back(button);
        }
        return true;
    } catch (const std::exception &e) {
        MivoCommon::ReportError(QStringLiteral("GetUserToolbar"), QStringLiteral("5"), QString::fromLatin1(e.what()),
                                QString(), false);
        return false;
    }
}

bool frmMivoMain::UnloadToolbarButtons()
{
    // Deleting a widget also removes it from its layout, so only the list of pointers has to be
    // emptied afterwards.
    for (QToolButton *b : m_buttons) delete b;
    m_buttons.clear();
    return true;
}

// Adds the list entry for a stack position, counted from 1, and makes it current. The key holds
// that position and is what GetFormIndex reads later. Entries after the new one are not renumbered
// here, so a new step belongs at the end.
bool frmMivoMain::AddNewStep(const QString &stepText, int stepIndex)
{
    auto *item = new QListWidgetItem(stepText);
    item->setData(Qt::UserRole, QStringLiteral("step") + QString::number(stepIndex));
    // Position 1 is row 0. A position past the end is moved to the end: 3 in a list with one entry
    // becomes row 1.
    const int row = std::clamp(stepIndex - 1, 0, m_steps->count());
    m_steps->insertItem(row, item);
    m_steps->setCurrentItem(item);
    return true;
}

bool frmMivoMain::DeleteStep(int stepIndex)
{
    if (stepIndex < 1 || stepIndex > m_steps->count()) return false;
    // takeItem hands the entry over to the caller, which therefore has to delete it.
    delete m_steps->takeItem(stepIndex - 1);
    // The keys follow the stack positions, also when a step below the top went.
    for (int i = 0; i < m_steps->count(); ++i)
        m_steps->item(i)->setData(Qt::UserRole, QStringLiteral("step") + QString::number(i + 1));
    // The last entry stands for the top of the stack and becomes the current one, whichever step
    // was removed.
    if (m_steps->count() > 0) m_steps->setCurrentRow(m_steps->count() - 1);
    return true;
}

// Reads the stack position back from an entry's key: "step12" gives 12. The result 0 is no
// position and stands for a null entry, a key without the prefix or one without a valid number
// after it.
int frmMivoMain::GetFormIndex(const QListWidgetItem *item) const
{
    if (!item) return 0;
    const QString key = item->data(Qt::UserRole).toString();
    if (key.size() <= 4 || !key.startsWith(QStringLiteral("step"))) return 0;
    bool ok = false;
    const int position = key.mid(4).toInt(&ok);
    return ok ? position : 0;
}

// Brings the window back to its menu state: tree and toolbar usable, step list locked, the canvas
// in the work area.
bool frmMivoMain::ShowMainMenu()
{
    bool ok = true;
    try {
        ok = MivoDataBase::SetViewDate(MivoCommon::EmptyDate());
        m_tree->setEnabled(true);
        m_toolBar->setEnabled(true);
        m_steps->setEnabled(false);
        // The call stands to the left of the && so that it is made even when setting the view date
        // has already failed.
        ok = MaximizeChildForm(m_canvasForm, false) && ok;
        // A disabled widget cannot take the focus, so this has to follow the enabling of the tree.
        m_tree->setFocus();
        return ok;
    } catch (...) {
        // The exception may have come before the lines above were reached. Setting the state again
        // here keeps the menu from staying locked after a failure.
        m_tree->setEnabled(true);
        m_toolBar->setEnabled(true);
        m_steps->setEnabled(false);
        return MivoCommon::ReportCaught("ShowMainMenu", false);
    }
}

QString frmMivoMain::GetSelectedMenuCommand() const { return MenuNodeCommand(m_tree->currentItem()); }

bool frmMivoMain::RunMenuCommand(const QString &command)
{
    try {
        // With a handler installed, its answer is final and nothing below is reached. The rest
        // serves a window without one: an unknown command counts as done, Help and About are
        // carried out, and other known commands show a message.
        if (g_menuHandler) return g_menuHandler(command);
        if (!MenuCommands().contains(command)) return true;
        if (command == QStringLiteral("Help")) {
            MivoCommon::ShowHelp(this, 0);
            return true;
        }
        if (command == QStringLiteral("About")) {
            QWidget *about = SharedForm(QStringLiteral("frmMivoAbout"));
            if (about) OpenFromMenu(about, 0, 0, 0, false);
            return true;
        }
        MivoCommon::ShowMessage(QStringLiteral("FormNotAvailable"), Platform::vbInformation);
        return true;
    } catch (...) {
        return MivoCommon::ReportCaught("RunMenuCommand", false);
    }
}

// Hands the parameters to the form as Qt properties, then locks the menu and shows the form. A
// number of 0 means that the property is not set and the form keeps its own value. A null form is
// reported like any other error and gives false.
bool frmMivoMain::OpenFromMenu(QWidget *form, int action, int materialType, int formType, bool startPosition)
{
    try {
        if (!form) throw std::runtime_error("Object variable not set");
        auto set = [form](const char *name, const QVariant &value) {
            // For an undeclared name setProperty would merely attach a dynamic property that the
            // form never reads, so the declaration is checked first. setProperty itself answers
            // false when the value does not convert. In both cases the error text is the
            // property's name.
            if (form->metaObject()->indexOfProperty(name) < 0 || !form->setProperty(name, value))
                throw std::runtime_error(name);
        };
        if (formType != 0) set("SecondryFormType", formType);
        if (action != 0) set("Action", action);
        if (materialType != 0) set("MaterialType", materialType);
        if (startPosition) set("StartPosition", true);
        m_tree->setEnabled(false);
        m_toolBar->setEnabled(false);
        m_steps->setEnabled(true);
        ShowMivoForm(form, this, true);
        return true;
    } catch (...) {
        // Unlocks the menu again; otherwise the user would be left with a disabled tree and no
        // open form to return from.
        m_steps->setEnabled(false);
        m_tree->setEnabled(true);
        m_toolBar->setEnabled(true);
        return MivoCommon::ReportCaught("OpenFromMenu", false);
    }
}

bool frmMivoMain::OpenCalendarFromStatusBar()
{
    // OpenFromMenu disables the tree while a form is open, so its state tells whether the menu is
    // active. During other work a double click on the date does nothing.
    if (!m_tree->isEnabled()) return false;
    QWidget *calendar = SharedForm(QStringLiteral("frmCalendar"));
    if (!calendar) return false;
    calendar->setProperty("Action", 2);
    return ShowMivoForm(calendar, this, true);
}

bool frmMivoMain::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick && watched == m_panels[6]) OpenCalendarFromStatusBar();
    if (event->type() == QEvent::KeyPress && watched == m_tree) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        QTreeWidgetItem *node = m_tree->currentItem();
        // A disabled node, another key or an empty selection falls through to the base class, and
        // the tree treats the key as usual.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && node && !node->isDisabled()) {
            // Enter runs the command as a click does; on a folder it opens or closes it.
            if (node->childCount() > 0)
                node->setExpanded(!node->isExpanded());
            else
                RunMenuCommand(MenuNodeCommand(node));
            // Answering true keeps the tree from handling the same key press a second time.
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// Stores what LoadMainWindow reads at the next start. A minimised window changes nothing. A
// maximised one stores only its state, so the last normal position and size stay on record.
void frmMivoMain::SavePlacement()
{
    const Qt::WindowStates state = windowState();
    if (state & Qt::WindowMinimized) return;
    if (state & Qt::WindowMaximized) {
        MivoCommon::SaveUserSetting(QStringLiteral("WindowState"), QStringLiteral("2"));
        return;
    }
    // geometry() leaves out the window frame, as does the setGeometry call that restores it, so
    // the window does not creep from one start to the next.
    const QRect g = geometry();
    MivoCommon::SaveUserSetting(QStringLiteral("WindowState"), QStringLiteral("0"));
    MivoCommon::SaveUserSetting(QStringLiteral("MainLeft"), QString::number(PixelsToTwips(g.x())));
    MivoCommon::SaveUserSetting(QStringLiteral("MainTop"), QString::number(PixelsToTwips(g.y())));
    MivoCommon::SaveUserSetting(QStringLiteral("MainWidth"), QString::number(PixelsToTwips(g.width())));
    MivoCommon::SaveUserSetting(QStringLiteral("MainHeight"), QString::number(PixelsToTwips(g.height())));
}

void frmMivoMain::closeEvent(QCloseEvent *event)
{
    MivoCommon::PrepareMainWindowClose(this);
    QMainWindow::closeEvent(event);
    // A refused close leaves the window working as before. The flag makes sure that a second close
    // event does not save the placement and unload everything again.
    if (!event->isAccepted() || m_unloaded) return;
    m_unloaded = true;
    SavePlacement();
    UnloadToolbarButtons();
    // The window object can live on after closing, so the clock is stopped here and not left to
    // the destructor.
    m_clock->stop();
    ReleaseLoginForm();
}

} // namespace MivoForms
