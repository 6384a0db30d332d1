#pragma once

class QPaintDevice;

// What the page layout needs to know of an output device, in its pixels:
// the printable area, the resolution, the whole sheet and where on it the
// printable area begins. Tests describe odd printers with it.
struct CPrintDeviceInfo
{
    int horzRes = 0;
    int vertRes = 0;
    int dpiX = 0;
    int dpiY = 0;
    int physicalWidth = 0;
    int physicalHeight = 0;
    int offsetX = 0;
    int offsetY = 0;
};

// A printer, a PDF writer (paged devices, from their page layout) or an
// image (all of it printable).
CPrintDeviceInfo DescribePrintDevice(const QPaintDevice &device);
