// The page around the emulated PC (the browser backend, web_backend.h):
// everything the pages of kinora, plexa and the player do in JavaScript is
// here, put before the program's own code by Emscripten (--pre-js).
//
//   the display    the machine's picture in the canvas #screen, 4:3, every
//                  emulated pixel enlarged by whole pixels and then smoothly
//                  to the canvas's size; the text screen #text-screen shown
//                  instead while the graphics screen is closed
//   waiting        the program sleeps (Asyncify) until a time or the next
//                  input event
//   drive C:       the directory /c, kept in the browser's storage
//                  (IndexedDB) and written back after every change; on the
//                  first visit it gets the samples. The player's is in
//                  memory and holds the animation it plays.
//   files          .ANI files opened from the computer (picker, drop) into
//                  the machine's current directory; a download link for
//                  every .ANI of C:
//   measures       page flips with their times, first picture time, for
//                  the tests and the figures
//
// The page says which drive it wants with <body data-drive="stored"> or
// "memory"; the elements it may have are found by their ids.
"use strict";

var Module = typeof Module != "undefined" ? Module : {};

Module.page = (function () {
    var page = {};
    var el = function (id) { return document.getElementById(id); };
    var drive = (document.body && document.body.dataset.drive) || "stored";
    page.drive = drive;

    // ---- measures (read by the tests)
    page.started = performance.now();
    page.firstPicture = null;       // page time of the first picture shown
    page.flips = [];                // [machine time, page time] of each flip
    page.exitCode = null;           // set when the program has ended
    page.driveWrites = 0;           // writes of drive C: to the storage done

    // ---- the text screen
    var text = [];
    page.print = function (line) {
        // The program clears the text screen as a terminal's is cleared.
        var clear = line.lastIndexOf("\x1b[2J");
        if (clear >= 0) {
            text = [];
            line = line.slice(clear + 4);
        }
        text.push(line);
        var pre = el("text-screen");
        if (pre) pre.textContent = text.join("\n");
    };
    page.text = function () { return text.join("\n"); };

    // ---- the display
    var source = document.createElement("canvas");  // the machine's picture, 1:1
    var sourceContext = source.getContext("2d");
    page.source = source;
    page.canvasRect = function () {
        var canvas = el("screen");
        return canvas ? canvas.getBoundingClientRect() : { left: 0, top: 0, width: 0, height: 0 };
    };
    page.displayOpen = function (open) {
        document.body.classList.toggle("display-open", open);
        if (open) {
            var canvas = el("screen");
            if (canvas && document.activeElement !== canvas) canvas.focus();
        }
    };
    // Whole-pixel enlargement of the picture to at least the canvas's size
    // on the screen; the browser then scales it smoothly to that size.
    function redraw() {
        var canvas = el("screen");
        if (!canvas || source.width === 0) return;
        var r = canvas.getBoundingClientRect();
        var ratio = window.devicePixelRatio || 1;
        var fx = Math.max(1, Math.ceil(r.width * ratio / source.width));
        var fy = Math.max(1, Math.ceil(r.height * ratio / source.height));
        if (canvas.width !== source.width * fx || canvas.height !== source.height * fy) {
            canvas.width = source.width * fx;
            canvas.height = source.height * fy;
        }
        var context = canvas.getContext("2d");
        context.imageSmoothingEnabled = false;
        context.drawImage(source, 0, 0, canvas.width, canvas.height);
    }
    page.show = function (pointer, w, h) {
        if (source.width !== w || source.height !== h) {
            source.width = w;
            source.height = h;
        }
        var bytes = new Uint8ClampedArray(HEAPU8.buffer, pointer, w * h * 4);
        sourceContext.putImageData(new ImageData(bytes, w, h), 0, 0);
        redraw();
        if (page.firstPicture === null) page.firstPicture = performance.now();
    };
    window.addEventListener("resize", redraw);
    page.toggleFullScreen = function () {
        var canvas = el("screen");
        if (document.fullscreenElement) document.exitFullscreen().catch(function () {});
        else if (canvas && canvas.requestFullscreen) canvas.requestFullscreen().catch(function () {});
    };
    document.addEventListener("fullscreenchange", function () { setTimeout(redraw, 0); });
    var shots = 0;
    page.offerPng = function (pointer, w, h) {
        var c = document.createElement("canvas");
        c.width = w;
        c.height = h;
        var bytes = new Uint8ClampedArray(HEAPU8.buffer, pointer, w * h * 4).slice();
        c.getContext("2d").putImageData(new ImageData(bytes, w, h), 0, 0);
        var name = "SHOT" + String(++shots).padStart(4, "0") + ".PNG";
        c.toBlob(function (blob) { offer(blob, name); }, "image/png");
    };
    function offer(blob, name) {
        var a = document.createElement("a");
        a.href = URL.createObjectURL(blob);
        a.download = name;
        document.body.appendChild(a);
        a.click();
        a.remove();
        setTimeout(function () { URL.revokeObjectURL(a.href); }, 10000);
    }
    page.flip = function (machineTime) { page.flips.push([machineTime, performance.now()]); };

    // ---- waiting: one sleep at a time; input ends it when it may
    var waking = null;
    // Page time since which the program has waited for input without
    // doing anything else (null while it works), for the tests.
    page.idleSince = null;
    page.wait = function (ms, wakeOnInput, wakeUp) {
        if (!wakeOnInput) page.idleSince = null;
        else if (page.idleSince === null) page.idleSince = performance.now();
        var done = false;
        var timer = 0;
        var fire = function () {
            if (done) return;
            done = true;
            clearTimeout(timer);
            waking = null;
            wakeUp();
        };
        timer = setTimeout(fire, ms);
        waking = wakeOnInput ? fire : null;
    };
    // Called from the input handlers, inside the program's code: the
    // program goes on only once they have returned.
    page.wake = function () {
        page.idleSince = null;
        if (waking) {
            var fire = waking;
            waking = null;
            queueMicrotask(fire);
        }
    };

    // ---- drive C:
    var root = "/c";
    function isAni(name) { return /\.ani$/i.test(name); }
    // Every .ANI of C: as [path below /c, size], in name order.
    function aniFiles(dir, into) {
        FS.readdir(dir).sort().forEach(function (name) {
            if (name === "." || name === ".." || name.charAt(0) === ".") return;
            var path = dir + "/" + name;
            var st = FS.stat(path);
            if (FS.isDir(st.mode)) aniFiles(path, into);
            else if (isAni(name)) into.push([path.slice(root.length + 1), st.size]);
        });
        return into;
    }
    page.refreshFiles = function () {
        var list = el("files");
        if (!list) return;
        list.textContent = "";
        aniFiles(root, []).forEach(function (f) {
            var li = document.createElement("li");
            var a = document.createElement("a");
            a.href = "#";
            a.textContent = "C:\\" + f[0].replace(/\//g, "\\");
            a.dataset.path = f[0];
            a.addEventListener("click", function (e) {
                e.preventDefault();
                var bytes = FS.readFile(root + "/" + f[0]);
                offer(new Blob([bytes], { type: "application/octet-stream" }), f[0].split("/").pop());
            });
            li.appendChild(a);
            li.appendChild(document.createTextNode(" " + f[1] + " bytes"));
            list.appendChild(li);
        });
    };
    // Writing back to the storage, one write at a time; a change made while
    // one runs is written by another after it.
    var writing = false, again = false;
    page.writeDriveBack = function () {
        page.refreshFiles();
        if (drive !== "stored") return;
        if (writing) { again = true; return; }
        writing = true;
        FS.syncfs(false, function (err) {
            if (err) console.warn("drive C: not written to the browser's storage:", err);
            page.driveWrites++;
            writing = false;
            if (again) { again = false; page.writeDriveBack(); }
        });
    };
    // The samples to work on in the root, and as they came in C:\SAMPLES.
    // (A root without any directory would also be one the file chooser
    // cannot list: its search for directories is its test that the
    // directory exists.)
    function seedSamples(done) {
        fetch("samples/index.txt").then(function (r) { return r.ok ? r.text() : ""; }).then(function (list) {
            var names = list.split("\n").filter(function (n) { return n.trim() !== ""; });
            FS.mkdir(root + "/SAMPLES");
            return Promise.all(names.map(function (name) {
                return fetch("samples/" + name).then(function (r) { return r.arrayBuffer(); }).then(function (b) {
                    FS.writeFile(root + "/" + name, new Uint8Array(b));
                    FS.writeFile(root + "/SAMPLES/" + name, new Uint8Array(b));
                });
            }));
        }).catch(function (e) { console.warn("samples not copied:", e); }).then(done);
    }
    // The machine's current directory on the host (below /c), where files
    // opened from the computer go.
    function currentDirectory() {
        try {
            // Called straight: ccall would wait for the sleeping program.
            var dir = UTF8ToString(Module._WebCurrentDirectory());
            if (dir && FS.isDir(FS.stat(dir).mode)) return dir.replace(/\/$/, "");
        } catch (e) {}
        return root;
    }
    // A file from the computer into the current directory. A file of the
    // same name is replaced only when the user agrees.
    page.takeFile = function (file) {
        if (!isAni(file.name)) {
            page.note("Only .ANI files go into drive C: (" + file.name + " left out).");
            return Promise.resolve(false);
        }
        return file.arrayBuffer().then(function (b) {
            var path = currentDirectory() + "/" + file.name.replace(/[\/\\]/g, "_");
            var exists = true;
            try { FS.stat(path); } catch (e) { exists = false; }
            if (exists && !window.confirm(file.name + " is already in drive C:. Replace it?")) return false;
            FS.writeFile(path, new Uint8Array(b));
            page.note(file.name + " is in drive C:\\" + path.slice(root.length + 1).replace(/\//g, "\\") + ".");
            page.writeDriveBack();
            return true;
        });
    };
    page.note = function (message) {
        var n = el("note");
        if (n) n.textContent = message;
    };

    // ---- the player's animation: named in the address (?anim=, same
    // site), or dropped on the page, which then starts again with it
    var dropKey = "kinora-plexa-dropped";
    function playerAnimation(done) {
        var dropped = sessionStorage.getItem(dropKey);
        if (dropped !== null && /[?&]dropped\b/.test(location.search)) {
            var item = JSON.parse(dropped);
            var bytes = Uint8Array.from(atob(item.data), function (c) { return c.charCodeAt(0); });
            // Later, as a fetched file comes: the run that waits for the
            // drive reads the command line then.
            return Promise.resolve().then(function () { done(item.name, bytes); });
        }
        var anim = new URLSearchParams(location.search).get("anim");
        if (!anim) return done(null);
        var url = new URL(anim, location.href);
        if (url.origin !== location.origin) {
            page.note("The animation must come from this site: " + anim);
            return done(null);
        }
        fetch(url).then(function (r) {
            if (!r.ok) throw new Error(r.status + " " + r.statusText);
            return r.arrayBuffer();
        }).then(function (b) {
            done(url.pathname.split("/").pop(), new Uint8Array(b));
        }).catch(function (e) {
            page.note("Cannot fetch " + anim + ": " + e.message);
            done(null);
        });
    }
    function playDropped(file) {
        file.arrayBuffer().then(function (b) {
            var bytes = new Uint8Array(b), s = "";
            for (var i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
            sessionStorage.setItem(dropKey, JSON.stringify({ name: file.name, data: btoa(s) }));
            location.search = "?dropped";
        });
    }

    // Before the program starts: drive C: ready, the current directory its
    // root.
    page.prepare = function () {
        addRunDependency("drive C:");
        FS.mkdir(root);
        var ready = function () {
            FS.chdir(root);
            page.refreshFiles();
            removeRunDependency("drive C:");
        };
        if (drive === "stored") {
            FS.mount(IDBFS, {}, root);
            FS.syncfs(true, function (err) {
                if (err) console.warn("drive C: not read from the browser's storage:", err);
                var seen = true;
                try { FS.stat(root + "/.visited"); } catch (e) { seen = false; }
                if (seen) return ready();
                seedSamples(function () {
                    FS.writeFile(root + "/.visited", "");
                    page.writeDriveBack();
                    ready();
                });
            });
        } else {
            playerAnimation(function (name, bytes) {
                if (name === null) {
                    document.body.classList.add("nothing-to-play");
                    return;  // the program waits for a file to be dropped
                }
                var safe = name.replace(/[^A-Za-z0-9._-]/g, "_");
                FS.writeFile(root + "/" + safe, bytes);
                // The program's command line (read again by the run that
                // waited for the drive).
                Module.arguments = arguments_ = [safe];
                ready();
            });
        }
    };

    // Files opened from the computer: the picker, and dropping on the page.
    function takeAll(files) {
        if (drive !== "stored") {
            if (files.length > 0) playDropped(files[0]);
            return;
        }
        Array.prototype.reduce.call(files, function (p, f) {
            return p.then(function () { return page.takeFile(f); });
        }, Promise.resolve());
    }
    window.addEventListener("DOMContentLoaded", function () {
        var picker = el("open-files");
        if (picker) picker.addEventListener("change", function () { takeAll(picker.files); picker.value = ""; });
        var canvas = el("screen");
        if (canvas) canvas.addEventListener("contextmenu", function (e) { e.preventDefault(); });
    });
    document.addEventListener("dragover", function (e) { e.preventDefault(); });
    document.addEventListener("drop", function (e) {
        e.preventDefault();
        if (e.dataTransfer && e.dataTransfer.files) takeAll(e.dataTransfer.files);
    });

    page.ended = function (code) {
        page.exitCode = code;
        document.body.classList.remove("display-open");
        document.body.classList.add("ended");
    };
    return page;
})();

Module.print = Module.page.print;
Module.printErr = function (line) { console.warn(line); };
Module.preRun = [Module.page.prepare];
// The program ends by returning from main, which happens long after the
// first call of main has come back (at the program's first wait), or by
// exit (pc::Halt).
Module.postRun = [function () {
    if (Asyncify.currData) Asyncify.whenDone().then(Module.page.ended);
}];
Module.onExit = Module.page.ended;
