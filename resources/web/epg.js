// Stands in for the receiver's own script on its EPG page, which this server passes through:
// a zap chosen there comes back to this server, which zaps the box and starts the stream.
function zapTo(ref) {
    var target = "WebTv.html?zap=" + encodeURI(ref);
    if (window.parent && window.parent !== window)
        window.parent.location.href = target;
    else
        window.location.href = target;
}

// The names the receiver's page uses for a zap.
function switchChannel(ref) { zapTo(ref); }
function zap(ref) { zapTo(ref); }

// Timers are set from the program itself; the page's record links do nothing here.
function record() { return false; }
