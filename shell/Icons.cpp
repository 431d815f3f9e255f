/*
 * Paints small pictures with QPainter and hands them out as icons by string key, so no image files
 * are loaded. ShellIcon looks in a process-wide cache by key and size. On a miss DrawIcon picks a
 * painter by exact name, then by family prefix, then from a table of single commands, and
 * ShellIcon stores the result. FillMenuImageList asks for the three tree pictures first and then
 * for the keys of MenuImageKeys. The cache has no lock and holds pixmaps, so these calls belong on
 * the GUI thread while the application object exists.
 */
#include "shell/Icons.h"

#include <QCoreApplication>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace MivoForms {

namespace {

// Ties a key prefix to a badge colour. DrawIcon takes the first row whose prefix starts the key;
// since the match is at the start, BookInTheStoreTool does not fall to the row "Store".
struct Family {
    const char *prefix;
    QColor colour;
    const char *mark;
};

// Menu commands by family: one colour per kind of work, a short mark for the kind of material.
const Family Families[] = {
    {"Administration", QColor(40, 90, 170), nullptr},  {"WareIncome", QColor(30, 130, 70), nullptr},
    {"BookInTheStore", QColor(200, 120, 20), nullptr}, {"Store", QColor(140, 90, 40), nullptr},
    {"Production", QColor(120, 60, 150), nullptr},
};

// Returns the mark of the first word found anywhere in the key, so the order of the table decides.
// MachineSpareP stands before Machine, which gives "SP" for StoreMachineSparePart and "M" for
// StoreMachine. Product has to stay last because "Production" contains it: ProductionArticles must
// meet Article first to get "A".
QString MaterialMark(const QString &key)
{
    struct M {
        const char *word;
        const char *mark;
    };
    static const M marks[] = {{"MachineSpareP", "SP"},  {"Machine", "M"}, {"Article", "A"},   {"Consumable", "C"},
                              {"PackingMaterial", "P"}, {"Tool", "T"},    {"SubModule", "S"}, {"Product", "Pr"}};
    for (const M &m : marks)
        if (key.contains(QLatin1String(m.word))) return QLatin1String(m.mark);
    // An empty mark makes Badge paint a plain coloured tile.
    return QString();
}

// A new QPixmap has undefined content, so it is made transparent before anything is painted;
// otherwise the areas the shapes leave free could show leftovers.
QPixmap Canvas(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    return pm;
}

// The shapes are laid out on a 16 by 16 grid and multiplied by s, so size 32 doubles the
// coordinates and the pen width. The open folder is the closed one with a slanted lid painted over
// it, which is why the lid comes last.
QPixmap Folder(int size, bool open)
{
    QPixmap pm = Canvas(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = size / 16.0;
    p.setPen(QPen(QColor(150, 110, 20), s));
    p.setBrush(QColor(240, 200, 80));
    p.drawRect(QRectF(1 * s, 4 * s, 13 * s, 10 * s));
    p.drawRect(QRectF(1 * s, 2.5 * s, 5 * s, 2 * s));
    if (open) {
        QPainterPath lid;
        lid.moveTo(3 * s, 7 * s);
        lid.lineTo(15 * s, 7 * s);
        lid.lineTo(13 * s, 14 * s);
        lid.lineTo(1 * s, 14 * s);
        lid.closeSubpath();
        p.setBrush(QColor(250, 225, 130));
        p.drawPath(lid);
    }
    return pm;
}

QPixmap Badge(int size, const QColor &colour, const QString &text)
{
    QPixmap pm = Canvas(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(colour.darker(140));
    p.setBrush(colour);
    // The outline is centred on its path, so half a pixel of inset keeps it inside the pixmap: at
    // size 16 the rectangle runs from 0.5 to 15.5.
    p.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), size / 5.0, size / 5.0);
    QFont f = p.font();
    f.setBold(true);
    // Two characters need a smaller font than one to fit the width: at size 16 they get 8 pixels
    // and a single one gets 11. The floor of 6 takes over for two characters below size 12.
    f.setPixelSize(std::max(6, static_cast<int>(size * (text.size() > 1 ? 0.5 : 0.7))));
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, text);
    return pm;
}

QPixmap Document(int size)
{
    QPixmap pm = Canvas(size);
    QPainter p(&pm);
    const double s = size / 16.0;
    p.setPen(QPen(QColor(90, 90, 110), s));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(3 * s, 1 * s, 10 * s, 14 * s));
    // Four text lines, at the grid heights 4, 7, 10 and 13.
    for (int i = 0; i < 4; ++i) p.drawLine(QPointF(5 * s, (4 + 3 * i) * s), QPointF(11 * s, (4 + 3 * i) * s));
    return pm;
}

// Laid out on a 32 by 32 grid. The database symbol is painted first so that the tick's long
// stroke, which crosses it, stays on top.
QPixmap Tick(int size, bool database)
{
    QPixmap pm = Canvas(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = size / 32.0;
    if (database) {
        p.setPen(QPen(QColor(60, 60, 120), 1.5 * s));
        p.setBrush(QColor(200, 210, 240));
        p.drawRect(QRectF(17 * s, 16 * s, 12 * s, 12 * s));
        p.drawEllipse(QRectF(17 * s, 12 * s, 12 * s, 7 * s));
        p.drawEllipse(QRectF(17 * s, 24.5 * s, 12 * s, 7 * s));
    }
    p.setPen(QPen(QColor(20, 140, 40), 4.5 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The path is open, but drawPath would still fill it with the current brush, which is the
    // database colour when that branch has run.
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    path.moveTo(5 * s, 16 * s);
    path.lineTo(12 * s, 24 * s);
    path.lineTo(26 * s, 6 * s);
    p.drawPath(path);
    return pm;
}

QPixmap Cross(int size)
{
    QPixmap pm = Canvas(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = size / 32.0;
    p.setPen(QPen(QColor(200, 30, 30), 4.5 * s, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8 * s, 8 * s), QPointF(24 * s, 24 * s));
    p.drawLine(QPointF(24 * s, 8 * s), QPointF(8 * s, 24 * s));
    return pm;
}

} // namespace

// This list is also a gate: DrawIcon answers an empty icon for a command key that is missing here,
// even if a family prefix fits. A new key therefore needs an entry here and either a matching
// prefix or a row in DrawIcon's own table.
const QStringList &MenuImageKeys()
{
    static const QStringList keys = {
        QStringLiteral("AdministrationArticles"),
        QStringLiteral("AdministrationConsumables"),
        QStringLiteral("AdministrationPackingMaterials"),
        QStringLiteral("AdministrationMachines"),
        QStringLiteral("AdministrationMachineSpareParts"),
        QStringLiteral("AdministrationTools"),
        QStringLiteral("AdministrationSubModules"),
        QStringLiteral("WareIncomeArticles"),
        QStringLiteral("WareIncomeConsumables"),
        QStringLiteral("WareIncomePackingMaterials"),
        QStringLiteral("WareIncomeMachines"),
        QStringLiteral("WareIncomeMachineSpareParts"),
        QStringLiteral("WareIncomeTools"),
        QStringLiteral("BookInTheStoreArticle"),
        QStringLiteral("BookInTheStoreConsumable"),
        QStringLiteral("BookInTheStorePackingMaterial"),
        QStringLiteral("BookInTheStoreMachine"),
        QStringLiteral("BookInTheStoreMachineSparePart"),
        QStringLiteral("BookInTheStoreTool"),
        QStringLiteral("BookInTheStoreSubModule"),
        QStringLiteral("StoreArticle"),
        QStringLiteral("StoreConsumable"),
        QStringLiteral("StorePackingMaterial"),
        QStringLiteral("StoreMachine"),
        QStringLiteral("StoreMachineSparePart"),
        QStringLiteral("StoreTool"),
        QStringLiteral("StoreSubModule"),
        QStringLiteral("ProductionArticles"),
        QStringLiteral("ProductionConsumables"),
        QStringLiteral("ProductionPackingMaterials"),
        QStringLiteral("ProductionMachines"),
        QStringLiteral("ProductionMachineSpareParts"),
        QStringLiteral("ProductionTools"),
        QStringLiteral("ProductionSubModules"),
        QStringLiteral("Delivery"),
        QStringLiteral("Export"),
        QStringLiteral("Suppliers"),
        QStringLiteral("Manufacturers"),
        QStringLiteral("Tests"),
        QStringLiteral("AdministrationProducts"),
        QStringLiteral("Warehouses"),
        QStringLiteral("Workplaces"),
        QStringLiteral("OperationPlans"),
        QStringLiteral("MaterialIncomeReport"),
        QStringLiteral("LotControlReport"),
    };
    return keys;
}

namespace {

QIcon DrawIcon(const QString &key, int size)
{
    if (key == QStringLiteral("MenuClose")) return QIcon(Folder(size, false));
    if (key == QStringLiteral("MenuOpen")) return QIcon(Folder(size, true));
    if (key == QStringLiteral("MenuCommon")) return QIcon(Document(size));
    if (key == QStringLiteral("CaptionOK")) return QIcon(Tick(size, false));
    if (key == QStringLiteral("CaptionOKdb")) return QIcon(Tick(size, true));
    if (key == QStringLiteral("CaptionClose")) return QIcon(Cross(size));
    if (!MenuImageKeys().contains(key)) return QIcon();
    // The families are tried before the single commands, so AdministrationProducts gets its badge
    // here although it stands among the single commands in the key list.
    for (const Family &f : Families)
        if (key.startsWith(QLatin1String(f.prefix))) return QIcon(Badge(size, f.colour, MaterialMark(key)));
    struct Own {
        const char *key;
        QColor colour;
        const char *text;
    };
    static const Own own[] = {
        {"Delivery", QColor(0, 120, 140), "D"},
        {"Export", QColor(0, 120, 140), "E"},
        {"Suppliers", QColor(70, 110, 60), "Su"},
        {"Manufacturers", QColor(70, 110, 60), "Mf"},
        {"Tests", QColor(180, 40, 60), "T"},
        {"Warehouses", QColor(110, 110, 110), "W"},
        {"Workplaces", QColor(110, 110, 110), "Wp"},
        {"OperationPlans", QColor(60, 60, 140), "Op"},
        {"MaterialIncomeReport", QColor(160, 60, 60), "R"},
        {"LotControlReport", QColor(160, 60, 60), "L"},
    };
    for (const Own &o : own)
        if (key == QLatin1String(o.key)) return QIcon(Badge(size, o.colour, QLatin1String(o.text)));
    // A listed key with neither a family nor a row of its own ends here too.
    return QIcon();
}

// The pictures drawn so far, by key and size. A form gets the very icon the
// last one got, so the scaled copies Qt keeps of an icon's pixmap serve every
// opening; they go with the application object.
QHash<QPair<QString, int>, QIcon> &Drawn()
{
    static QHash<QPair<QString, int>, QIcon> drawn;
    // Initialising this static registers the clean-up once, on the first call. The pixmaps must be
    // released while the application object is being destroyed, because the static table itself is
    // destroyed later, when no GUI application is left.
    static const bool cleared = [] {
        qAddPostRoutine([] { Drawn().clear(); });
        return true;
    }();
    Q_UNUSED(cleared);
    return drawn;
}

} // namespace

QIcon ShellIcon(const QString &key, int size)
{
    QHash<QPair<QString, int>, QIcon> &drawn = Drawn();
    // The size is part of the cache key, so one key asked for at 16 and at 32 is drawn twice and
    // kept as two entries.
    const QPair<QString, int> at(key, size);
    auto it = drawn.constFind(at);
    if (it != drawn.cend()) return *it;
    const QIcon icon = DrawIcon(key, size);
    // Empty icons are not stored, so unknown keys cannot fill the table; each request for one goes
    // through DrawIcon again.
    if (!icon.isNull()) drawn.insert(at, icon);
    return icon;
}

void FillMenuImageList(MivoCommon::ImageList &images)
{
    for (const char *k : {"MenuClose", "MenuOpen", "MenuCommon"})
        images.add(QLatin1String(k), ShellIcon(QLatin1String(k)));
    for (const QString &k : MenuImageKeys()) images.add(k, ShellIcon(k));
}

} // namespace MivoForms
