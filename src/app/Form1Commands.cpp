// The commands of the band and the press in the view. Each hands the work to its subsystem
// (picture files, editing, editable archive) and repaints through TrackBar1Change or
// PaintBox1->Repaint(); until a subsystem is there, its command does nothing.
#include "app/Form1.h"

namespace lupora::app {

void TForm1::Button1Click() {}

void TForm1::Button2Click() {}

void TForm1::Button3Click() {}

void TForm1::Button4Click() {}

void TForm1::PaintBox1MouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int, int) {}

}  // namespace lupora::app
