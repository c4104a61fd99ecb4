#include "document/Document.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
    lupora::document::Document document;
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Lupora"));
    window.showMaximized();
    return app.exec();
}
