// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#include "app/mainform.h"

// Zunpo
#include "kit/accessibility.h"
#include "kit/captions.h"
#include "kit/commandbutton.h"
#include "kit/fonts.h"
#include "kit/imagecontrol.h"
#include "kit/pictures.h"
#include "kit/setpos.h"
#include "rules/accessiblenames.h"
#include "rules/gamestate.h"
#include "rules/translation.h"

// Qt
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

namespace zunpo {

namespace {

// A container that paints its own background without spilling it onto its children.
QWidget* makeBox(QWidget* parent, const QString& name, QRect geometry, const QColor& colour)
{
    auto* box = new QWidget(parent);
    box->setObjectName(name);
    box->setGeometry(geometry);
    setColour(box, QPalette::Window, colour);
    return box;
}

ImageControl* makeImage(QWidget* parent, const QString& name, QRect geometry,
                        const QPixmap& picture, int index = 0)
{
    auto* image = new ImageControl(parent, index);
    image->setObjectName(name);
    image->setGeometry(geometry);
    image->setPicture(picture);
    return image;
}

// The field's 27 images from front to back: the covers in front of their pieces,
// lower rows in front of the rows above, the holes behind everything.
enum class FieldPart { Cover, Sushi, Hole };
struct FieldImage {
    FieldPart part;
    const char* name; // the control array
    int index;
    int x, y;
};
constexpr FieldImage FrontToBack[] = {
    {FieldPart::Cover, "Image2", 8, 104, 128}, {FieldPart::Sushi, "sushi", 5, 104, 128},
    {FieldPart::Cover, "Image2", 7, 56, 128},  {FieldPart::Sushi, "sushi", 6, 56, 128},
    {FieldPart::Cover, "Image2", 6, 8, 128},   {FieldPart::Sushi, "sushi", 4, 8, 128},
    {FieldPart::Cover, "Image2", 5, 104, 80},  {FieldPart::Sushi, "sushi", 3, 104, 80},
    {FieldPart::Cover, "Image2", 4, 56, 80},   {FieldPart::Sushi, "sushi", 2, 56, 80},
    {FieldPart::Cover, "Image2", 3, 8, 80},    {FieldPart::Sushi, "sushi", 1, 8, 80},
    {FieldPart::Cover, "Image2", 2, 104, 32},  {FieldPart::Cover, "Image2", 1, 56, 32},
    {FieldPart::Sushi, "sushi", 8, 104, 32},   {FieldPart::Sushi, "sushi", 7, 56, 32},
    {FieldPart::Cover, "Image2", 0, 8, 32},    {FieldPart::Sushi, "sushi", 9, 8, 32},
    {FieldPart::Hole, "Image5", 2, 104, 112},  {FieldPart::Hole, "Image3", 2, 56, 112},
    {FieldPart::Hole, "Image1", 2, 8, 112},    {FieldPart::Hole, "Image5", 1, 104, 64},
    {FieldPart::Hole, "Image3", 1, 56, 64},    {FieldPart::Hole, "Image1", 1, 8, 64},
    {FieldPart::Hole, "Image5", 0, 104, 16},   {FieldPart::Hole, "Image3", 0, 56, 16},
    {FieldPart::Hole, "Image1", 0, 8, 16},
};

// The keys of the field, each at its hole's place: the keypad's digits (Home,
// Up, PgUp and the rest with Num Lock off), and the letters on the keys of Q W
// E, A S D and Z X C, taken by their place on the keyboard, which X and Wayland
// number alike (Linux's key number + 8), whatever a layout prints on them.
constexpr int KeypadKeys[3][3][2] = {
    {{Qt::Key_7, Qt::Key_Home}, {Qt::Key_8, Qt::Key_Up}, {Qt::Key_9, Qt::Key_PageUp}},
    {{Qt::Key_4, Qt::Key_Left}, {Qt::Key_5, Qt::Key_Clear}, {Qt::Key_6, Qt::Key_Right}},
    {{Qt::Key_1, Qt::Key_End}, {Qt::Key_2, Qt::Key_Down}, {Qt::Key_3, Qt::Key_PageDown}},
};
constexpr quint32 LetterKeys[3][3] = {{24, 25, 26}, {38, 39, 40}, {52, 53, 54}};

// The lane whose hole a key stands for, or 0.
int holeKey(const QKeyEvent& key)
{
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return 0;
    const bool keypad = key.modifiers() & Qt::KeypadModifier;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            const int* digit = KeypadKeys[row][column];
            if (keypad ? key.key() == digit[0] || key.key() == digit[1]
                       : key.nativeScanCode() == LetterKeys[row][column])
                return LaneGrid[row][column];
        }
    return 0;
}

QString arrayName(const char* name, int index)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index);
}

} // namespace

MainForm::MainForm()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    accessibility::install();
    setObjectName(QStringLiteral("mainform"));
    setWindowTitle(QStringLiteral("Zunpo"));
    setFixedSize(344, 176);
    // The client area's corner goes here once, or as near as keeps the window on
    // a screen too small for it; the program never moves the window again.
    placeOnScreen(*this, ClientCorner);
    setColour(this, QPalette::Window, QColor(0, 0, 128));

    // The nine lanes tick together, and the end of a game blanks them just
    // after its last tick: their names go out once that is over, so that a
    // listener hears each piece once, with its name as it now stands.
    m_pieceNames = new QTimer(this);
    m_pieceNames->setObjectName(QStringLiteral("pieceNames"));
    m_pieceNames->setSingleShot(true);
    m_pieceNames->setInterval(20);
    connect(m_pieceNames, &QTimer::timeout, this, &MainForm::namePieces);

    buildSources();
    buildCaptions();
    buildButtons();
    buildField();
    buildPlateRow();
    namePieces();
    m_notice = new accessibility::Notice(this);
}

void MainForm::buildSources()
{
    // The pictures every other image borrows from, kept out of sight and out of
    // the screen reader's tree; they are read once the first frame is up, or
    // when first borrowed.
    auto makeSource = [this](const QString& name, QRect geometry) {
        ImageControl* source = makeImage(this, name, geometry, QPixmap());
        source->hide();
        accessibility::setDecoration(source);
        return source;
    };
    for (int kind = 1; kind <= 9; ++kind)
        m_neta[kind] = makeSource(arrayName("neta", kind), QRect(400 + 32 * kind, 0, 32, 32));
    m_ori = makeSource(QStringLiteral("ori"), QRect(400, 40, 32, 32));
    m_hashi = makeSource(QStringLiteral("hashi"), QRect(440, 40, 32, 32));
}

void MainForm::loadSources()
{
    if (m_sourcesLoaded)
        return;
    m_sourcesLoaded = true;
    for (int kind = 1; kind <= 9; ++kind)
        m_neta[kind]->setPicture(pictures::neta(kind));
    m_ori->setPicture(pictures::load(QStringLiteral("ori")));
    m_hashi->setPicture(pictures::load(QStringLiteral("hashi")));
}

void MainForm::buildCaptions()
{
    setColour(makeLabel(this, QStringLiteral("Label2"), QStringLiteral("TARGET"),
                        QRect(160, 0, 65, 17), fonts::gothic(12)),
              QPalette::WindowText, QColor(255, 0, 255));
    setColour(makeLabel(this, QStringLiteral("Label5"), QStringLiteral("TIME"),
                        QRect(232, 0, 41, 17), fonts::gothic(12)),
              QPalette::WindowText, QColor(0, 255, 0));

    QWidget* picture2 =
        makeBox(this, QStringLiteral("Picture2"), QRect(160, 16, 65, 33), Qt::black);
    m_targetpic =
        makeImage(picture2, QStringLiteral("targetpic"), QRect(15, -1, 32, 32), QPixmap());

    QWidget* picture5 =
        makeBox(this, QStringLiteral("Picture5"), QRect(232, 16, 41, 33), Qt::black);
    m_timebox = makeLabel(picture5, QStringLiteral("timebox"), QString(), QRect(0, 0, 33, 25),
                          fonts::gothic(20.25));
    setColour(m_timebox, QPalette::Window, Qt::black);
    setColour(m_timebox, QPalette::WindowText, QColor(255, 255, 0));
    m_timebox->setAlignment(Qt::AlignRight | Qt::AlignTop);
    showTarget(Pic::Empty);
    showTimebox(QString());

    ImageControl* logo = makeImage(this, QStringLiteral("Image4"), QRect(275, 0, 64, 64),
                                   pictures::load(QStringLiteral("logo")));
    logo->setAccessibleName(translated(QT_TRANSLATE_NOOP("zunpo", "Zunpo logo")));
}

void MainForm::buildButtons()
{
    const char* names[] = {nullptr, "START", "HIGH SCORE", "END", "ABOUT"};
    const int tops[] = {0, 72, 88, 120, 104};
    // Made from the top down, so that Tab goes through them in the order the
    // screen shows: END is not the key after HIGH SCORE.
    for (int number : {1, 2, 4, 3}) {
        auto* button = new CommandButton(QLatin1String(names[number]), this);
        button->setObjectName(QStringLiteral("Command%1").arg(number));
        button->setGeometry(160, tops[number], 177, 17);
        button->setFont(fonts::gothic(9, false));
        button->installEventFilter(this); // the field's keys reach the focus first
        m_command[number] = button;
    }
    connect(m_command[1], &QPushButton::clicked, this, &MainForm::startClicked);
    connect(m_command[2], &QPushButton::clicked, this, &MainForm::highScoreClicked);
    connect(m_command[3], &QPushButton::clicked, this, &MainForm::endClicked);
    connect(m_command[4], &QPushButton::clicked, this, &MainForm::aboutClicked);
}

void MainForm::buildField()
{
    QWidget* field = makeBox(this, QStringLiteral("Picture1"), QRect(0, 0, 153, 153), Qt::cyan);
    field->setAccessibleName(translated(QT_TRANSLATE_NOOP("zunpo", "field")));
    const QPixmap cover = pictures::load(QStringLiteral("cover"));
    const QPixmap hole = pictures::load(QStringLiteral("hole"));
    // Later siblings stack in front, so the back-most image is made first.
    // Holes and covers only frame the pieces: nothing to read.
    for (auto it = std::rbegin(FrontToBack); it != std::rend(FrontToBack); ++it) {
        const QRect geometry(it->x, it->y, 32, 32);
        const QString name = arrayName(it->name, it->index);
        if (it->part != FieldPart::Sushi) {
            accessibility::setDecoration(
                makeImage(field, name, geometry, it->part == FieldPart::Cover ? cover : hole));
            continue;
        }
        ImageControl* piece = makeImage(field, name, geometry, QPixmap(), it->index);
        piece->setClickable(true);
        connect(piece, &ImageControl::clicked, this, &MainForm::pieceClicked);
        m_sushi[it->index] = piece;
    }
}

void MainForm::buildPlateRow()
{
    m_picture4 = makeBox(this, QStringLiteral("Picture4"), QRect(0, 152, 345, 25), Qt::black);
    // Plate 20 lies at the back, then plates 1 to 19, each in front of the one before.
    auto makePlate = [this](int i) {
        auto* plate = new ImageControl(m_picture4);
        plate->setObjectName(arrayName("schip", i));
        plate->setGeometry(16 * (i - 1), 0, 17, 17);
        plate->setStretch(true);
        // The row says what it holds; its plates one by one would only repeat it.
        accessibility::setDecoration(plate);
        m_schip[i] = plate;
    };
    makePlate(20);
    for (int i = 1; i <= 19; ++i)
        makePlate(i);
    showPlates(PlateRow().pictures());
}

void MainForm::showPiece(int n, int top, Pic picture)
{
    ImageControl* image = m_sushi[n];
    image->move(image->x(), top);
    image->setPicture(pictureOf(picture));
    m_shown[n] = picture;
    if (!m_pieceNames->isActive())
        m_pieceNames->start();
}

void MainForm::namePieces()
{
    m_pieceNames->stop();
    for (int n = 1; n <= 9; ++n)
        accessibility::setName(m_sushi[n],
                               pieceName(n, pieceRaised(n, m_sushi[n]->y()), m_shown[n]));
}

void MainForm::showPlates(const PlateRow::Pictures& plates)
{
    for (int i = 1; i <= PlateRow::Plates; ++i)
        m_schip[i]->setPicture(pictureOf(plates[i]));
    accessibility::setName(m_picture4, plateRowName(plates));
}

void MainForm::showTarget(Pic picture)
{
    m_targetpic->setPicture(pictureOf(picture));
    accessibility::setName(m_targetpic, targetName(picture));
}

void MainForm::showTimebox(const QString& caption)
{
    m_timebox->setText(caption);
    accessibility::setName(m_timebox, timeName(caption));
}

void MainForm::notify(const QString& message)
{
    if (!message.isEmpty())
        m_notice->say(message);
}

void MainForm::showPointer(bool chopsticks)
{
    loadSources();
    if (chopsticks)
        setCursor(pictures::pointerFrom(m_hashi->picture(), devicePixelRatioF()));
    else
        unsetCursor();
}

QPixmap MainForm::pictureOf(Pic pic)
{
    if (pic.isEmpty())
        return QPixmap();
    loadSources();
    if (pic.isBox())
        return m_ori->picture();
    return pic.kind() >= 1 && pic.kind() <= 9 ? m_neta[pic.kind()]->picture() : QPixmap();
}

void MainForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_framed && windowHandle())
        windowHandle()->installEventFilter(this);
}

void MainForm::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    // The window is painted before its children, and the whole frame in one
    // pass: queued, the signal comes once that pass is over.
    if (!m_painted) {
        m_painted = true;
        QMetaObject::invokeMethod(this, &MainForm::firstFramePainted, Qt::QueuedConnection);
    }
}

bool MainForm::catchByKey(const QKeyEvent& key)
{
    const int n = m_keysCatch ? holeKey(key) : 0;
    if (n == 0)
        return false;
    // As a click there would: a piece reaches above its cover only when raised.
    // A held key catches once.
    if (!key.isAutoRepeat() && pieceRaised(n, m_sushi[n]->y()))
        emit pieceClicked(n);
    return true;
}

void MainForm::keyPressEvent(QKeyEvent* event)
{
    if (!catchByKey(*event))
        QWidget::keyPressEvent(event);
}

bool MainForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched != windowHandle() &&
        catchByKey(*static_cast<QKeyEvent*>(event)))
        return true;
    // A window manager's frame is known only once the window is on the screen:
    // fit the window again, once, by its real outer size.
    if (!m_framed && watched == windowHandle() && event->type() == QEvent::Expose &&
        !windowHandle()->frameMargins().isNull()) {
        m_framed = true;
        watched->removeEventFilter(this);
        placeOnScreen(*this, ClientCorner);
    }
    return QWidget::eventFilter(watched, event);
}

void MainForm::closeEvent(QCloseEvent* event)
{
    // The close box ends the program like END, without the click.
    event->accept();
    emit closeBoxClicked();
}

} // namespace zunpo
