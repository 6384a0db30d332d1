// Built, never run: the document layer and everything beneath it, linked
// whole into an executable of its own, must resolve with Qt Core and Gui.
int main()
{
    return 0;
}
