// Small window helpers the receiver's EPG page calls.
function NewWindow(page, name, width, height, scroll) {
    var left = (screen.width - width) / 2;
    var top = (screen.height - height) / 2;
    var features = "height=" + height + ",width=" + width + ",top=" + top + ",left=" + left +
        ",scrollbars=" + (scroll ? scroll : "yes") + ",resizable=yes";
    var win = window.open(page, name, features);
    if (win)
        win.focus();
    return win;
}

function openWindow(title, page, width, height) { return NewWindow(page, title, width, height, "yes"); }
