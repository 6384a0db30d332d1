// Built, never run: the print and document layers and everything beneath
// them, or one GUI room's libraries, linked whole into an executable of its
// own, must resolve with nothing but their link interface.
int main()
{
    return 0;
}
