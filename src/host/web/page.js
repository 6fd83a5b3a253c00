// The page's script: loads the program, hands it the page's keys, pointer presses,
// gamepads and buttons in the order they happen, and shows what it asks for
// (page_library.js holds the calls the program makes). Every number of the exchange comes from the program
// (page_exchange.h), read once it has loaded.
'use strict';
(function () {
  var canvas = document.getElementById('screen');
  var notice = document.getElementById('notice');
  var again = document.getElementById('again');
  var spoken = document.getElementById('spoken');
  var help = document.getElementById('help');
  var helpButton = document.getElementById('help-button');
  var againAction = null;
  var N = null;  // the numbers of the exchange
  var page = {
    canvas: canvas,
    source: document.createElement('canvas'),
    enlarged: document.createElement('canvas'),
    events: [],
    wake: null,
    waiting: false,
    running: false,
    status: null,
    updated: false,  // a new build took over the page's files: the next start reloads
    frames: 0,
    firstFrame: null,  // milliseconds from the navigation's start to the first frame
    shown: null,
    lastShot: null,
    numbers: null,
    // The text rows of the screen that changed, read out by the live region.
    say: function (text) {
      spoken.textContent = text;
    },
    push: function (kind, a, b, c, d, e) {
      page.events.push(Array.prototype.slice.call(arguments));
      if (page.wake) page.wake();
    },
    // What the program queues while it decides a key, a screenshot only where the page
    // can make one, Alt+R as the Record button. The program is woken once the call that
    // decides has returned.
    queue: function (kind, a, b) {
      if (kind === N.event.record) record();
      else if (kind !== N.event.screenshot || canScreenshot) page.events.push([kind, a, b]);
    },
    toggleFullscreen: toggleFullscreen,
    // A press of the "Q"uit legend awaits its confirmation, or no longer does.
    asking: function (asking) {
      var shown = document.getElementById('asking');
      if (shown.hidden === !asking) return;  // unchanged, not laid out again (the first frame)
      shown.textContent = asking ? 'Quit: again' : '';
      shown.hidden = !asking;
    },
    // A file the program made, under the name it gave: a screenshot, a recording.
    download: function (bytes, name, type) {
      page.last = { bytes: bytes, name: name };
      if (!type) page.lastShot = bytes;
      var link = document.createElement('a');
      link.href = URL.createObjectURL(new Blob([bytes], { type: type || 'image/png' }));
      link.download = name;
      link.click();
      setTimeout(function () { URL.revokeObjectURL(link.href); }, 10000);
    },
    // Whether a recording is made: 0 not, 1 now, 2 from the next start (the display
    // prompt of the next game after this run ends).
    recordNext: false,
    script: '',  // of the recording being made
    recording: function (state) {
      page.recordNext = state === 2;
      recordButton.textContent = ['Record', 'Stop recording', 'Record from the next start'][state];
      recordButton.setAttribute('aria-pressed', String(state > 0));
    },
    recorded: function (name) {
      page.lastScript = page.script;
      page.script = '';
      page.download(page.lastScript, name, 'text/plain');
    },
  };

  // The notice over the page: the program's end, or what failed; `action` is its button's.
  function showNotice(text, detail, label, action) {
    document.getElementById('notice-text').textContent = text;
    document.getElementById('notice-detail').textContent = detail;
    again.textContent = label;
    again.hidden = !action;
    againAction = action;
    notice.style.display = 'flex';
    if (action) again.focus();
  }
  again.addEventListener('click', function () {
    notice.style.display = 'none';
    if (againAction) againAction();
  });

  function failed(what, detail, retry) {
    showNotice(what, detail, 'Try again', retry);
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (document.documentElement.requestFullscreen) {
      document.documentElement.requestFullscreen().catch(function () {});
    }
  }

  // Which Alt is held: the browser reports the right one of a layout without AltGr as
  // Alt, and the program takes it for AltGr.
  var altHeld = { AltLeft: false, AltRight: false };
  function followAlt(event, down) {
    if (event.code in altHeld) altHeld[event.code] = down;
  }
  window.addEventListener('keyup', function (event) { followAlt(event, false); }, true);
  window.addEventListener('blur', function () { altHeld.AltLeft = altHeld.AltRight = false; });

  // The program decides every key, typed or tapped; true when the page took it.
  function key(keyText, code, event) {
    if (!page.running) return false;
    var texts = Module._taverin_key_texts();
    Module.stringToUTF8(keyText, texts, N.keyTextBytes);
    Module.stringToUTF8(code, texts + N.keyTextBytes, N.keyTextBytes);
    var held = event || {};
    var taken = Module._taverin_decide_key(
      held.shiftKey ? 1 : 0, held.ctrlKey ? 1 : 0, held.altKey ? 1 : 0, held.metaKey ? 1 : 0,
      held.getModifierState && held.getModifierState('AltGraph') ? 1 : 0,
      altHeld.AltRight && !altHeld.AltLeft ? 1 : 0) !== 0;
    if (page.events.length > 0 && page.wake) page.wake();
    return taken;
  }

  // The game hears every key while the picture, or nothing, has the focus. On a button
  // of the page Enter and Space press it and Esc closes the help; Tab always moves the
  // focus on.
  window.addEventListener('keydown', function (event) {
    followAlt(event, true);
    if (!page.running) {
      if (event.key === 'Enter' && notice.style.display === 'flex' && againAction &&
          document.activeElement !== again) {
        event.preventDefault();
        again.click();
      }
      return;
    }
    var focused = document.activeElement;
    var onControl = focused && focused !== canvas && focused !== document.body;
    if (onControl && (event.key === 'Enter' || event.key === ' ')) return;
    if (onControl && event.key === 'Escape' && !help.hidden) {
      event.preventDefault();
      showHelp(false);
      helpButton.focus();
      return;
    }
    if (event.key === 'Tab') {
      if (!onControl) key(event.key, event.code, event);
      return;
    }
    if (key(event.key, event.code, event)) event.preventDefault();
  }, true);

  // The pointer's contacts with the picture, in device pixels of the canvas: the
  // program decides what they press.
  function contact(kind, event) {
    var bounds = canvas.getBoundingClientRect();
    var ratio = canvas.width / bounds.width;
    page.push(kind, event.pointerId, event.pointerType === 'touch' ? 1 : 0,
      Math.floor((event.clientX - bounds.left) * ratio),
      Math.floor((event.clientY - bounds.top) * ratio), 1 / ratio);
  }
  canvas.addEventListener('pointerdown', function (event) {
    if (!page.running || event.button !== 0) return;
    event.preventDefault();
    if (canvas.setPointerCapture) canvas.setPointerCapture(event.pointerId);
    contact(N.event.pointerDown, event);
  });
  canvas.addEventListener('pointerup', function (event) {
    if (page.running && event.button === 0) contact(N.event.pointerUp, event);
  });
  canvas.addEventListener('pointercancel', function (event) {
    if (page.running) contact(N.event.pointerCancel, event);
  });
  // No menu of the browser's over the picture from a long press.
  canvas.addEventListener('contextmenu', function (event) { event.preventDefault(); });

  // The layout that shows the picture largest (index.html's layOutPage, which chose it
  // first before the page was laid out): wider than tall, a column of keys beside it,
  // unless it would be narrower than its buttons (a 4:3 or 5:4 screen), where the keys
  // go in a row below; taller than wide, the keys below it. Its SIDE is the least column
  // beside (index.html's --side) and BAR the row below, in CSS pixels. Help is read in a
  // column beside the picture: where the keys stand below it, the picture makes room for
  // a column wider than the keys'.
  function layOut() {
    layOutPage(!help.hidden);
  }

  function redraw() {
    layOut();
    if (!page.running) return;
    if (!page.events.some(function (e) { return e[0] === N.event.redraw; })) page.push(N.event.redraw);
  }
  window.addEventListener('resize', redraw);
  if (window.ResizeObserver) new ResizeObserver(redraw).observe(canvas);
  document.addEventListener('fullscreenchange', redraw);

  // A click or tap on a button leaves the focus where it was, so that the keyboard
  // stays with the game; Tab reaches every button.
  document.querySelectorAll('#side button').forEach(function (button) {
    button.addEventListener('mousedown', function (event) { event.preventDefault(); });
    if (button.dataset.key) {
      button.addEventListener('click', function () {
        key(button.dataset.key, button.dataset.code);
      });
    }
  });

  // The Esc key of the page ends the game only on a second tap within the program's
  // time for it, or when held; the first tap only asks.
  var esc = document.getElementById('esc');
  var escArmed = null, escHold = null, escHeld = false;
  function disarmEsc() {
    clearTimeout(escArmed);
    escArmed = null;
    if (!esc.classList.contains('armed')) return;  // unchanged, not laid out again (the first frame)
    esc.classList.remove('armed');
    esc.textContent = 'Esc';
  }
  function pressEsc() {
    disarmEsc();
    key('Escape', 'Escape');
  }
  esc.addEventListener('pointerdown', function () {
    clearTimeout(escHold);
    escHeld = false;
    if (!page.running) return;
    escHold = setTimeout(function () {
      escHold = null;
      escHeld = true;
      pressEsc();
    }, N.guard.holdMs);
  });
  ['pointerup', 'pointercancel', 'pointerleave'].forEach(function (type) {
    esc.addEventListener(type, function () {
      clearTimeout(escHold);
      escHold = null;
    });
  });
  esc.addEventListener('click', function () {
    if (escHeld) {
      escHeld = false;  // the hold has pressed it already
    } else if (escArmed !== null) {
      pressEsc();
    } else if (page.running) {
      esc.classList.add('armed');
      esc.textContent = 'Esc: again';
      escArmed = setTimeout(disarmEsc, N.guard.againMs);
    }
  });

  // Gamepads, read at each frame while one is connected and not at all while none is.
  // What the buttons and the left stick do is the program's to decide; a stick's small
  // trembling (below a twentieth of its way) is no change.
  var pads = {}, padFrame = null;
  function readPads() {
    padFrame = null;
    var connected = false;
    Array.prototype.forEach.call(navigator.getGamepads(), function (pad) {
      if (!pad || !pad.connected) return;
      connected = true;
      var was = pads[pad.index] || (pads[pad.index] = { buttons: [], x: 0, y: 0 });
      pad.buttons.forEach(function (button, i) {
        if (button.pressed === !!was.buttons[i]) return;
        was.buttons[i] = button.pressed;
        if (page.running) {
          page.push(N.event.padButton, pad.index, i, button.pressed ? 1 : 0);
        } else if (button.pressed && i === 0 && againAction && notice.style.display === 'flex') {
          again.click();  // south: the notice's button, as Enter does
        }
      });
      var x = Math.round((pad.axes[0] || 0) * 20) / 20, y = Math.round((pad.axes[1] || 0) * 20) / 20;
      if (x === was.x && y === was.y) return;
      was.x = x;
      was.y = y;
      if (page.running) page.push(N.event.padStick, pad.index, x, y);
    });
    document.body.classList.toggle('pads', connected);
    if (connected) padFrame = requestAnimationFrame(readPads);
  }
  // Listening for pads starts the browser's gamepad service, which takes the page's
  // thread for a few milliseconds: it waits until the first picture is shown (the
  // page's figure of navigation to the first frame).
  function listenToPads() {
    window.addEventListener('gamepadconnected', function () {
      if (padFrame === null) padFrame = requestAnimationFrame(readPads);
    });
    window.addEventListener('gamepaddisconnected', function (event) {
      delete pads[event.gamepad.index];
      if (page.running) page.push(N.event.padGone, event.gamepad.index);
    });
  }

  function showHelp(open) {
    help.hidden = !open;
    helpButton.setAttribute('aria-expanded', String(open));
    layOut();
    if (open) help.scrollIntoView({ block: 'nearest' });
  }
  helpButton.addEventListener('click', function () { showHelp(help.hidden); });
  document.getElementById('help-close').addEventListener('click', function () { showHelp(false); });

  document.getElementById('fullscreen').addEventListener('click', toggleFullscreen);
  // A recording is the program's, while it runs; armed for the next start, or not, when
  // it does not, or until it does.
  var recordButton = document.getElementById('record');
  function record() {
    if (page.running && !page.recordNext) page.push(N.event.record);
    else page.recording(page.recordNext ? 0 : 2);
  }
  recordButton.addEventListener('click', record);
  // A screenshot is compressed by the browser's own deflate, which older browsers lack.
  var canScreenshot = typeof CompressionStream === 'function';
  var screenshotButton = document.getElementById('screenshot');
  screenshotButton.hidden = !canScreenshot;
  screenshotButton.addEventListener('click', function () {
    if (page.running) page.push(N.event.screenshot);
  });

  function start() {
    if (page.running) return;
    if (page.updated) {
      location.reload();  // the new build's files wait in the cache
      return;
    }
    // What the page shows is changed only where it differs, so that the program's first
    // picture needs no second layout of the page (navigation to the first frame).
    if (notice.style.display === 'flex') notice.style.display = 'none';
    disarmEsc();
    page.asking(false);
    page.events.length = 0;
    page.running = true;
    page.status = null;
    var fromStart = page.recordNext ? 1 : 0;
    Module.ccall('taverin_run', 'number', ['number'], [fromStart], { async: true }).then(function (status) {
      page.running = false;
      page.status = status;
      page.asking(false);
      // Nothing of the last picture stays beneath the notice.
      var context = canvas.getContext('2d');
      context.fillStyle = '#000';
      context.fillRect(0, 0, canvas.width, canvas.height);
      showNotice(status === 0 ? 'TAVERIN has ended.' : 'TAVERIN has ended (status ' + status + ').',
        '', 'Play again', start);
    });
  }

  // The service worker keeps this build's files for play without the network, and
  // fetches a new build's when one is served. The page then says that the new version
  // is ready, beside the picture: the player's press, or the next start, plays it.
  function keepOffline() {
    if (!('serviceWorker' in navigator)) return;
    var hadController = !!navigator.serviceWorker.controller;
    navigator.serviceWorker.addEventListener('controllerchange', function () {
      if (!hadController) return;
      page.updated = true;
      document.getElementById('update').hidden = false;
    });
    navigator.serviceWorker.register('sw.js').catch(function () {});
  }
  document.getElementById('update-button').addEventListener('click', function () {
    location.reload();
  });

  function why(error) {
    return error && error.message ? error.message : String(error);
  }

  // The program's code, fetched here (the request the page's preload began) so that a
  // failure is told and can be tried again, and compiled while the program's script
  // loads: as it arrives, where the server says what it is.
  function compileWasm() {
    return fetch('taverin.wasm', { credentials: 'same-origin' }).then(function (response) {
      if (!response.ok) throw new Error('the server answered ' + response.status + ' ' + response.statusText);
      if (WebAssembly.compileStreaming &&
          response.headers.get('Content-Type') === 'application/wasm') {
        return WebAssembly.compileStreaming(response);
      }
      return response.arrayBuffer().then(function (bytes) { return WebAssembly.compile(bytes); });
    });
  }
  var compiled = null;
  function loadWasm(imports, receive) {
    (compiled || compileWasm()).then(function (module) {
      return WebAssembly.instantiate(module, imports).then(function (instance) {
        receive(instance, module);
      });
    }).catch(function (error) {
      compiled = null;
      failed('The game could not be loaded: taverin.wasm failed (' + why(error) + ').',
        'Check the network connection or the server, then try again.',
        function () { loadWasm(imports, receive); });
    });
  }

  function loadScript() {
    var script = document.createElement('script');
    script.src = 'taverin.js';
    script.onerror = function () {
      script.remove();
      failed('The game could not be loaded: taverin.js failed.',
        'Check the network connection or the server, then try again.', loadScript);
    };
    document.body.appendChild(script);
  }

  window.Module = {
    page: page,
    instantiateWasm: function (imports, receive) {
      loadWasm(imports, receive);
      return {};
    },
    // The worker and the pads wait until the program has painted its first picture
    // (the page's figure of navigation to the first frame): the player sees neither.
    onRuntimeInitialized: function () {
      N = page.numbers = JSON.parse(Module.UTF8ToString(Module._taverin_page_numbers()));
      start();
      keepOffline();
      listenToPads();
    },
  };
  if (location.protocol === 'file:') {
    // Browsers fetch nothing for a page opened from a file.
    var folder = decodeURIComponent(location.pathname.replace(/\/[^\/]*$/, '')) || '.';
    showNotice('TAVERIN has to be served by a web server: a browser does not run it from a file.',
      'From the source folder, scripts/web --serve serves it at http://127.0.0.1:8000/; ' +
      'or serve this folder with: python3 -m http.server --bind 127.0.0.1 --directory ' +
      folder + ' and open http://127.0.0.1:8000/', '', null);
  } else {
    compiled = compileWasm();
    compiled.catch(function () {});  // told when the program asks for it
    loadScript();
  }
})();
