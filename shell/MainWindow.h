#pragma once
// The main window: the left panel with the personal toolbar, the menu tree
// and the step list of the form stack; the work area in which child forms
// are shown maximised over the background form; the status bar.

#include "ui/TreeRoutines.h"
#include "shell/FormStack.h"

#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QPointer>
#include <QToolButton>
#include <QTreeWidget>
#include <functional>
#include <vector>

class QStackedWidget;
class QTimer;
class QVBoxLayout;

namespace MivoForms {

class MenuBlock;
class SplitterBar;

// The background form behind every child form.
class frmCanvas : public QWidget {
    Q_OBJECT

public:
    explicit frmCanvas(QWidget *parent = nullptr);
    Q_INVOKABLE bool SecondryFormReturn() { return true; }

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void Arrange();
    QLabel *m_canvas, *m_logo;
};

// Runs a menu command; until the dispatcher is installed, "About" and "Help"
// work and every other command of the menu says it is not available yet.
using MenuCommandHandler = std::function<bool(const QString &command)>;
void SetMenuCommandHandler(MenuCommandHandler handler);

class frmMivoMain : public QMainWindow, public StackHost {
    Q_OBJECT

public:
    explicit frmMivoMain(QWidget *parent = nullptr);
    ~frmMivoMain() override;

    // The most recent main window (nullptr when none).
    static frmMivoMain *Instance();

    // Sizes the left panel's parts for the vertical splitter's x and the
    // horizontal splitter's y (twips); its layouts place them.
    bool SizeControls(int lngPosition, int lngPositionVertical);
    bool GetUserMenuToolbar();
    bool GetUserToolbar();
    bool UnloadToolbarButtons();

    // Step list and main-menu state (the form stack's host).
    bool AddNewStep(const QString &stepText, int stepIndex) override;
    bool DeleteStep(int stepIndex) override;
    bool ShowMainMenu() override;
    QStackedWidget *WorkArea() override { return m_work; }
    int GetFormIndex(const QListWidgetItem *item) const;

    bool RunMenuCommand(const QString &command);
    QString GetSelectedMenuCommand() const;
    // Sets the opening properties by name, puts the window into its working
    // state and pushes the form.
    bool OpenFromMenu(QWidget *form, int action, int materialType, int formType, bool startPosition);

    QTreeWidget *MenuTree() const { return m_tree; }
    QListWidget *StepList() const { return m_steps; }
    QWidget *ToolbarPanel() const { return m_toolBar; }
    MivoCommon::ImageList *MenuImages() const { return m_images; }
    const std::vector<QToolButton *> &ToolbarButtons() const { return m_buttons; }
    QLabel *StatusPanel(int number) const;
    frmCanvas *Canvas() const { return m_canvasForm; }
    bool LoadSucceeded() const { return m_loadResult; }
    int VerticalSplitter() const { return m_vertical; }
    int HorizontalSplitter() const { return m_horizontal; }
    // The date panel's double click: the work calendar over the menu.
    bool OpenCalendarFromStatusBar();
    // Moves a splitter as a drag to that pointer position would (twips).
    void DragVerticalSplitterTo(int x);
    void DragHorizontalSplitterTo(int y);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool LoadMainWindow();
    void SavePlacement();
    void UpdateClock();

    QWidget *m_panel, *m_toolBar;
    MenuBlock *m_menuBlock;
    QVBoxLayout *m_toolButtons;
    QFrame *m_toolbarLine, *m_menuLine;
    QLabel *m_menuLabel, *m_stepsLabel;
    QTreeWidget *m_tree;
    QListWidget *m_steps;
    SplitterBar *m_splitter, *m_splitterMenu;
    QStackedWidget *m_work;
    frmCanvas *m_canvasForm;
    std::vector<QLabel *> m_panels;
    std::vector<QToolButton *> m_buttons;
    MivoCommon::ImageList *m_images;
    QTimer *m_clock;
    int m_vertical = 4500, m_horizontal = 2250;
    bool m_loaded = false, m_loadResult = false, m_unloaded = false;
    bool m_horizontalFromLoad = true; // until dragged, it follows the panel's height
};

} // namespace MivoForms
