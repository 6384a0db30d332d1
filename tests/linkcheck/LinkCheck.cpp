// Built, never run: the print and document layers and everything beneath
// them, linked whole into an executable of its own, must resolve with Qt
// Core and Gui.
int main()
{
    return 0;
}
