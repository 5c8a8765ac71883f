// The page's side of the web back end (TWebDesktop): a canvas for each window in the page's
// element #tarnvel-desktop, the program's waits and frame holds as promises, and the
// clipboard. The page itself (focus, scale, the end of the game) listens to the events that
// this object sends to the window: "tarnvel-layout", "tarnvel-ended" and "tarnvel-failed".
//
// A page may carry this script itself, ahead of the program, and show a picture of the
// program's first frame at once (showPicture); the program's own first frame takes its place.
// Keys pressed before the program listens are kept, and handed to it when it does.
var TarnvelDesktop = {
  windows: new Map(),
  main: null,
  picture: null,
  earlyKeys: [],
  listening: false,
  // Device pixels to a pixel of the game, a whole number, and the browser's device pixels to
  // a CSS pixel, which need not be one: the game is sized and placed in whole device pixels.
  scale: 1,
  ratio: 1,
  scaleChanged: false,
  // A box's border and caption bar, in the game's pixels: this script sizes them, so that it
  // knows where a box goes without asking the page to lay itself out first.
  boxBorder: 1,
  captionHeight: 20,
  areaWidth: 0,
  areaHeight: 0,
  // Where the game's area starts on the page, in device pixels.
  areaLeft: 0,
  areaTop: 0,
  waker: null,
  frameShown: false,
  wakeTimer: 0,
  pasted: '',
  ended: false,
  nextName: 0,
  focusPending: false,

  root() {
    return document.getElementById('tarnvel-desktop') || document.body;
  },

  // A window's frame, hidden and not yet on the page: role 0 is the main window, any other a
  // box, which has its caption above its canvas. It goes on the page once laid out, so that
  // reading the viewport's size for the layout makes the browser lay out nothing new. The
  // program's windows are sized in device pixels, at the scale of the time.
  //
  // Over the canvas lies what the window shows in words (describe), for screen readers and
  // input methods: invisible, in the game's pixels, scaled as the canvas is. The main window
  // is an application (a reader leaves its keys to it), a box a modal dialog named by its
  // caption.
  makeWindow(role, caption, width, height) {
    const frame = document.createElement('div');
    frame.className = role === 0 ? 'tarnvel-main' : 'tarnvel-box';
    frame.style.visibility = 'hidden';
    frame.tabIndex = -1;
    frame.style.outline = 'none';
    let title = null;
    if (role !== 0) {
      title = document.createElement('div');
      title.className = 'tarnvel-caption';
      title.textContent = caption;
      title.id = 'tarnvel-caption-' + (++this.nextName);
      // A long caption is cut, as a title bar cuts it; the box keeps its width.
      Object.assign(title.style, {overflow: 'hidden', whiteSpace: 'nowrap',
                                  textOverflow: 'ellipsis'});
      frame.appendChild(title);
      frame.setAttribute('role', 'dialog');
      frame.setAttribute('aria-modal', 'true');
      frame.setAttribute('aria-labelledby', title.id);
    } else {
      frame.setAttribute('role', 'application');
      frame.setAttribute('aria-label', caption);
    }
    const client = document.createElement('div');
    client.style.position = 'relative';
    const canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    canvas.setAttribute('aria-hidden', 'true');
    const words = document.createElement('div');
    words.className = 'tarnvel-words';
    Object.assign(words.style, {
      position: 'absolute', left: '0', top: '0', width: width / this.scale + 'px',
      height: height / this.scale + 'px',
      transform: 'scale(var(--tarnvel-scale, 1))', transformOrigin: '0 0', overflow: 'hidden',
      color: 'transparent', pointerEvents: 'none', lineHeight: 'normal', contain: 'strict',
      font: '11px "Liberation Sans", Arial, sans-serif', whiteSpace: 'pre'});
    // The main window's words change with every tick of a game (its counter): clipped away,
    // they are read but never painted, which would cost more than the game's own drawing.
    if (role === 0)
      words.style.clipPath = 'inset(50%)';
    client.append(canvas, words);
    frame.appendChild(client);
    return {role, frame, title, canvas, words, width, height, scale: this.scale, zoom: 1,
            items: [], composing: false,
            context: canvas.getContext('2d', {alpha: false})};
  },

  // What a window shows in words, as the program tells it: each item [role, text, name, left,
  // top, width, height, focused, default, selection's start, its length], role 0 a line of
  // text, 1 a message line (read out when the reader is free), 2 a button, 3 a text field.
  // Elements are kept from one description to the next, so that a reader follows the
  // message line as one live region and the field keeps what an input method composes.
  describe(id, items) {
    const w = this.windows.get(id);
    if (!w)
      return;
    const tags = ['div', 'div', 'button', 'input'];
    const old = w.items;
    const kept = new Map();
    for (const element of old)
      kept.set(element.dataset.key, element);
    const seen = new Map();
    w.items = items.map((item) => {
      // Not destructured: the build's minifier of this script does not know the syntax.
      const role = item[0], text = item[1], name = item[2];
      const left = item[3], top = item[4], width = item[5], height = item[6];
      const ordinal = seen.get(role) || 0;
      seen.set(role, ordinal + 1);
      const key = role + '.' + ordinal;
      let element = kept.get(key);
      kept.delete(key);
      if (!element)
        element = this.makeWord(w, role, tags[role], key);
      // What is the same as before is not written again: a write, even of the same value,
      // has the browser look at the page's style again, and this comes with every tick.
      const place = [left, top, width, height].join();
      if (element.place !== place) {
        element.place = place;
        Object.assign(element.style, {left: left + 'px', top: top + 'px', width: width + 'px',
                                      height: height + 'px'});
      }
      if (role === 3) {
        if (name && element.getAttribute('aria-label') !== name)
          element.setAttribute('aria-label', name);
        this.fillField(w, element, text, item[9], item[10]);
      } else if (element.firstChild && !element.firstChild.nextSibling &&
                 element.firstChild.nodeType === Node.TEXT_NODE) {
        // The text changed in place: a counter's every tick costs the page the least.
        if (element.firstChild.data !== text)
          element.firstChild.data = text;
      } else if (element.textContent !== text) {
        element.textContent = text;
      }
      const flags = {focused: item[7], default: item[8]};
      for (const flag of Object.keys(flags)) {
        if ((element.dataset[flag] === 'yes') !== !!flags[flag])
          element.dataset[flag] = flags[flag] ? 'yes' : '';
      }
      return element;
    });
    for (const element of kept.values())
      element.remove();
    // In order, moving only what is out of place: the message line stays where it is.
    let at = w.words.firstChild;
    for (const element of w.items) {
      if (element === at)
        at = at.nextSibling;
      else
        w.words.insertBefore(element, at);
    }
    if (w.title) {
      const texts = w.items.filter((e) => e.dataset.key.startsWith('0.'));
      const described = texts.map((e) => e.id).join(' ');
      if (w.frame.getAttribute('aria-describedby') !== described)
        w.frame.setAttribute('aria-describedby', described);
    }
    const focused = w.items.find((e) => e.dataset.focused === 'yes');
    if (focused !== w.focused) {
      w.focused = focused;
      this.focusWords();
    }
  },

  makeWord(w, role, tag, key) {
    const element = document.createElement(tag);
    element.id = 'tarnvel-word-' + (++this.nextName);
    element.dataset.key = key;
    Object.assign(element.style, {position: 'absolute', margin: '0', padding: '0',
                                  border: '0', background: 'transparent', color: 'transparent',
                                  font: 'inherit', overflow: 'hidden'});
    if (role === 1) {
      element.setAttribute('role', 'status');
      element.setAttribute('aria-live', 'polite');
    } else if (role === 2) {
      element.type = 'button';
      element.tabIndex = -1;
      // A reader presses a button by a click of its own, which the box takes as the mouse's.
      element.addEventListener('click', () => {
        const r = element.getBoundingClientRect();
        this.clickCanvas(w, r.left + r.width / 2, r.top + r.height / 2);
      });
    } else if (role === 3) {
      this.makeField(w, element);
    }
    return element;
  },

  // The text field is where an input method composes, and where a phone's keyboard types:
  // what they give is typed into the program's field as keys are; the page's field only
  // mirrors the program's.
  makeField(w, field) {
    field.type = 'text';
    field.tabIndex = -1;
    field.autocomplete = 'off';
    field.spellcheck = false;
    field.setAttribute('autocapitalize', 'off');
    Object.assign(field.style, {pointerEvents: 'auto', caretColor: 'transparent',
                                outline: 'none'});
    // What the input method composes goes to the program as it changes, which shows it in
    // its own field: its text, and the caret and the part being converted in it, as the
    // page's field has them once it has taken the change.
    let from = 0;
    let composed = '';
    field.addEventListener('compositionstart', () => {
      w.composing = true;
      from = Math.min(field.selectionStart, field.selectionEnd);
      composed = '';
    });
    field.addEventListener('compositionupdate', (event) => { composed = event.data || ''; });
    field.addEventListener('input', (event) => {
      if (!event.isComposing)
        return;
      const characters = (a, b) => [...field.value.slice(a, b)].length;
      const caret = Math.max(field.selectionStart, from);
      this.compose(composed, characters(from, caret), characters(caret, field.selectionEnd));
    });
    field.addEventListener('compositionend', (event) => {
      w.composing = false;
      this.compose('', 0, 0);
      this.typeText(event.data || '');
      this.fillField(w, field, field.dataset.text, field.dataset.start, field.dataset.length);
    });
    field.addEventListener('beforeinput', (event) => {
      if (event.isComposing || /Composition/.test(event.inputType))
        return;
      event.preventDefault();
      if (event.inputType === 'insertText' && event.data)
        this.typeText(event.data);
      else if (event.inputType === 'deleteContentBackward')
        this.typeKey('Backspace');
      else if (event.inputType === 'deleteContentForward')
        this.typeKey('Delete');
    });
    // The mouse on the field places the program's caret, as on its canvas; a finger's tap
    // only brings up the screen's keyboard, keeping the selected default to be typed over.
    let touched = false;
    field.addEventListener('pointerdown', (event) => { touched = event.pointerType === 'touch'; });
    for (const type of ['mousedown', 'mouseup'])
      field.addEventListener(type, (event) => {
        if (event.button === 0 && !touched)
          w.canvas.dispatchEvent(new MouseEvent(type, {clientX: event.clientX,
                                                       clientY: event.clientY, bubbles: true}));
      });
  },

  // The program's side, once it listens: fn(text, caret, target).
  compose(text, caret, target) {
    if (this.composed)
      this.composed(text, caret, target);
  },

  listenToCompositions(fn) {
    this.composed = fn;
  },

  // The program's caret in the window's field: the page's field is shifted so that its own
  // caret is there too, for the input method shows what it offers at the page's caret.
  placeCaret(id, left) {
    const w = this.windows.get(id);
    const field = w && w.items.find((e) => e.tagName === 'INPUT' && e.dataset.focused === 'yes');
    if (!field || w.composing)
      return;
    if (!this.measure)
      this.measure = document.createElement('canvas').getContext('2d');
    this.measure.font = getComputedStyle(field).font;
    const before = this.measure.measureText(field.value.slice(0, field.selectionEnd)).width;
    // The field is in the game's pixels, the program's caret in device pixels.
    const indent = Math.round(left / w.scale - field.offsetLeft - before) + 'px';
    if (field.style.textIndent !== indent)
      field.style.textIndent = indent;
  },

  fillField(w, field, text, start, length) {
    field.dataset.text = text;
    field.dataset.start = start;
    field.dataset.length = length;
    if (w.composing)
      return;
    if (field.value !== text)
      field.value = text;
    // The program counts characters, the page UTF-16 units.
    const units = (n) => [...text].slice(0, n).join('').length;
    const from = units(Number(start)), to = units(Number(start) + Number(length));
    if (field.selectionStart !== from || field.selectionEnd !== to)
      field.setSelectionRange(from, to);
  },

  // Text from an input method or a phone's keyboard, typed as keys that name no physical key.
  typeText(text) {
    for (const character of text)
      this.typeKey(character, '');
  },

  typeKey(key, code = key) {
    const target = document.activeElement || document.body;
    for (const type of ['keydown', 'keyup'])
      target.dispatchEvent(new KeyboardEvent(type, {key, code, bubbles: true,
                                                    cancelable: true}));
  },

  clickCanvas(w, x, y) {
    for (const type of ['mousedown', 'mouseup'])
      w.canvas.dispatchEvent(new MouseEvent(type, {clientX: x, clientY: y, bubbles: true}));
  },

  // The page's focus follows the program's: on the focused button or field of the window
  // that has the keyboard, else on that window. It moves after the program's call has
  // returned, so that no focus event comes inside it.
  focusWords() {
    if (this.focusPending)
      return;
    this.focusPending = true;
    Promise.resolve().then(() => {
      this.focusPending = false;
      // The newest box shown, else the main window: the frames are in the order shown.
      const shown = [...this.root().children].filter((e) => e.dataset.shown === 'yes');
      const frame = shown.filter((e) => e !== (this.main && this.main.frame)).pop() ||
                    shown.pop();
      const top = [...this.windows.values()].find((w) => w.frame === frame);
      if (!top || this.ended || !document.hasFocus())
        return;
      const focused = top.items.find((e) => e.dataset.focused === 'yes') || top.frame;
      if (document.activeElement !== focused)
        focused.focus({preventScroll: true});
    });
  },

  createWindow(id, role, caption, width, height) {
    const window_ = this.makeWindow(role, caption, width, height);
    window_.canvas.id = 'tarnvel-window-' + id;
    this.windows.set(id, window_);
    if (role === 0) {
      this.main = window_;
      document.title = caption;
    }
    this.layout();
    this.root().appendChild(window_.frame);
  },

  // The program's first frame as the build took it: palette holds its colours as 0xRRGGBB,
  // runs its pixels row after row as runs of one colour, each the colour's place in the
  // palette and the run's length. It stays above the program's windows until the program
  // presents one of its own.
  showPicture(role, caption, width, height, palette, runs) {
    this.pictureArguments = [...arguments];
    const picture = this.makeWindow(role, caption, width, height);
    picture.canvas.id = 'tarnvel-picture';
    picture.frame.style.zIndex = '1';
    // Only a picture: the program's own windows are there to be read.
    picture.frame.setAttribute('aria-hidden', 'true');
    this.picture = picture;
    this.layout();
    this.root().appendChild(picture.frame);
    const image = picture.context.createImageData(width, height);
    // The canvas's bytes are R, G, B, A, which a little-endian word holds as 0xAABBGGRR.
    const pixels = new Uint32Array(image.data.buffer);
    const words =
        palette.map((c) => (0xff000000 | (c & 0xff) << 16 | (c & 0xff00) | c >> 16) >>> 0);
    let at = 0;
    for (let i = 0; i < runs.length; i += 2) {
      const end = at + runs[i + 1];
      pixels.fill(words[runs[i]], at, end);
      at = end;
    }
    picture.context.putImageData(image, 0, 0);
    picture.frame.style.visibility = 'visible';
    this.firstFrameAt = performance.now();
  },

  dropPicture() {
    if (this.picture) {
      this.picture.frame.remove();
      this.picture = null;
    }
  },

  // The program listens to the keys now: those pressed before go to it in their order, each
  // as its own event, as if pressed now.
  programListening() {
    this.listening = true;
    const keys = this.earlyKeys;
    this.earlyKeys = [];
    setTimeout(() => {
      for (const key of keys)
        (document.activeElement || document.body).dispatchEvent(
            new KeyboardEvent(key.type, key.init));
    }, 0);
  },

  // Before the program listens, a key is kept for it, unless it is one that the program leaves
  // to the browser: with Ctrl or the system key (its shortcuts), Alt alone or with a key that
  // types nothing, a letter or a digit (its menus, back and forward), F1 to F12, and the keys
  // with which an input method composes.
  keepEarlyKey(event) {
    if (this.listening || this.ended)
      return;
    const types = [...event.key].length === 1 && !event.metaKey && !event.ctrlKey &&
                  !(event.altKey && /^[A-Za-z0-9]$/.test(event.key));
    const altGr = event.ctrlKey && event.altKey && [...event.key].length === 1;
    if (!types && !altGr &&
        (event.ctrlKey || event.metaKey || event.altKey || event.key === 'Alt' ||
         /^F([1-9]|1[0-2])$/.test(event.key)))
      return;
    if (event.isComposing || event.keyCode === 229 || event.key === 'Process')
      return;
    event.preventDefault();
    this.earlyKeys.push({type: event.type, init: {
      key: event.key, code: event.code, location: event.location, repeat: event.repeat,
      shiftKey: event.shiftKey, altKey: event.altKey, ctrlKey: event.ctrlKey,
      bubbles: true, cancelable: true}});
  },

  setCaption(id, caption) {
    const w = this.windows.get(id);
    if (!w)
      return;
    if (w === this.main) {
      document.title = caption;
      w.frame.setAttribute('aria-label', caption);
    } else {
      w.title.textContent = caption;
    }
  },

  setIcon(rgba, width, height) {
    const canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    canvas.getContext('2d').putImageData(
        new ImageData(new Uint8ClampedArray(rgba), width, height), 0, 0);
    let link = document.querySelector('link[rel="icon"]');
    if (!link) {
      link = document.createElement('link');
      link.rel = 'icon';
      document.head.appendChild(link);
    }
    link.href = canvas.toDataURL('image/png');
  },

  resizeWindow(id, width, height) {
    const w = this.windows.get(id);
    if (!w)
      return;
    w.width = w.canvas.width = width;
    w.height = w.canvas.height = height;
    w.scale = this.scale;
    w.words.style.width = width / w.scale + 'px';
    w.words.style.height = height / w.scale + 'px';
    this.layout();
  },

  showWindow(id) {
    const w = this.windows.get(id);
    if (!w)
      return;
    // The newest window shown is on top of the others.
    this.root().appendChild(w.frame);
    this.centre(w);
    w.frame.style.visibility = 'visible';
    w.frame.dataset.shown = 'yes';
    this.focusWords();
  },

  hideWindow(id) {
    const w = this.windows.get(id);
    if (w) {
      w.frame.style.visibility = 'hidden';
      delete w.frame.dataset.shown;
      this.focusWords();
    }
  },

  destroyWindow(id) {
    const w = this.windows.get(id);
    if (!w)
      return;
    w.frame.remove();
    this.windows.delete(id);
    if (w === this.main)
      this.main = null;
  },

  // What the page keeps of the viewport for itself, at its bottom, in CSS pixels: a touch
  // screen's keys, say. The page sets it, then calls layout().
  reservedBottom: 0,

  // The part of the viewport that the game may use, in CSS pixels.
  viewportArea() {
    return [window.innerWidth, Math.max(0, window.innerHeight - this.reservedBottom)];
  },

  // The part of the viewport that the game may use, in device pixels.
  screenSize() {
    const area = this.viewportArea();
    return [Math.floor(area[0] * this.ratio), Math.floor(area[1] * this.ratio)];
  },

  // A length of device pixels in CSS pixels, in the sixty-fourths of a CSS pixel that the
  // browser lays out in, so that lengths laid end to end add up exactly.
  cssLength(devicePixels) {
    return Math.round(devicePixels / this.ratio * 64) / 64;
  },

  css(devicePixels) {
    return this.cssLength(devicePixels) + 'px';
  },

  // A canvas's size of device pixels in CSS pixels, rounded up to the sixty-fourths of a CSS
  // pixel that the browser lays out in: a canvas a hair short would blend its last pixels with
  // what lies beside it.
  canvasCss(devicePixels) {
    return Math.ceil(devicePixels / this.ratio * 64 - 1e-6) / 64 + 'px';
  },

  // A place near `ideal`, in device pixels, where the browser paints a canvas pixel for pixel:
  // a whole CSS pixel if one is near (the browser moves a canvas that starts in the second half
  // of a CSS pixel, or smooths its edges), else the place with the smallest part of one.
  wholePlace(ideal) {
    const centre = Math.max(0, Math.round(ideal));
    let best = centre, bestPart = 1;
    for (let k = Math.max(0, centre - 16); k <= centre + 16; ++k) {
      // The browser's ratio may be a float's nearest to a decimal: 1.1 reads 1.10000002.
      const css = k / this.ratio;
      const part = css - Math.floor(css + 1e-4);
      const better = part < bestPart - 1e-6 ||
                     (part < bestPart + 1e-6 && Math.abs(k - ideal) < Math.abs(best - ideal));
      if (better) {
        best = k;
        bestPart = Math.max(part, 0);
      }
    }
    return best;
  },

  // A window's size on the screen in device pixels: a canvas pixel is zoom device pixels, one
  // in the program's windows, the scale in the picture, which is in the game's pixels.
  deviceWidth(w) {
    return w.width * w.zoom;
  },

  deviceHeight(w) {
    return w.height * w.zoom;
  },

  // The largest whole scale at which the game fits the viewport in device pixels, so that each
  // of the game's pixels is a square of whole device pixels at any zoom, on a phone's small
  // viewport too. Where not even one device pixel fits, the game keeps its size, and the page
  // scrolls. The page may give the main window's size on the desktop element (data-width,
  // data-height), so that a box shown before the main window has the scale and the place it
  // will have later. The program is told when the scale has changed, and draws its windows
  // anew at it.
  layout() {
    const root = this.root();
    this.ratio = window.devicePixelRatio > 0 ? window.devicePixelRatio : 1;
    const width = this.main ? this.main.width / this.main.scale : Number(root.dataset.width);
    const height = this.main ? this.main.height / this.main.scale : Number(root.dataset.height);
    this.areaWidth = width > 0 && height > 0 ? width : 0;
    this.areaHeight = width > 0 && height > 0 ? height : 0;
    const before = this.scale;
    if (width > 0 && height > 0) {
      const screen = this.screenSize(), viewWidth = screen[0], viewHeight = screen[1];
      // A hair over the fit guards against a ratio that the browser rounds, as 1.1 * 521.
      const fit = Math.min(viewWidth / width, viewHeight / height) + 1e-9;
      this.scale = Math.max(1, Math.floor(fit));
      root.style.width = this.css(width * this.scale);
      root.style.height = this.css(height * this.scale);
      this.areaLeft = this.wholePlace(Math.max(0, (viewWidth - width * this.scale) / 2));
      this.areaTop = this.wholePlace(Math.max(0, (viewHeight - height * this.scale) / 2));
      root.style.left = this.css(this.areaLeft);
      root.style.top = this.css(this.areaTop);
    }
    const all = [...this.windows.values()];
    if (this.picture) {
      this.picture.zoom = this.scale;
      all.push(this.picture);
    }
    for (const w of all) {
      w.canvas.style.width = this.canvasCss(this.deviceWidth(w));
      w.canvas.style.height = this.canvasCss(this.deviceHeight(w));
      if (w.title) {
        w.frame.style.width = this.canvasCss(this.deviceWidth(w));
        // The border is the frame's background around its padding: the browser rounds a
        // border's width to whole CSS pixels, which would move the canvas off whole device
        // pixels.
        w.frame.style.padding = this.css(this.boxBorder * this.scale);
        w.title.style.height = w.title.style.lineHeight =
            this.css(this.captionHeight * this.scale);
      }
    }
    // CSS pixels to a pixel of the game, for the looks of the page's own elements.
    document.documentElement.style.setProperty('--tarnvel-scale',
                                               String(this.scale / this.ratio));
    for (const w of all)
      this.centre(w);
    if (this.scale !== before && this.windows.size > 0) {
      this.scaleChanged = true;
      this.wake();
    }
    window.dispatchEvent(new CustomEvent('tarnvel-layout', {detail: this.scale}));
  },

  // Whether the scale has changed since the program last asked.
  takeScaleChange() {
    const changed = this.scaleChanged;
    this.scaleChanged = false;
    return changed;
  },

  // A box in the middle of the game's area, its canvas on whole device pixels.
  centre(w) {
    if (w.role === 0)
      return;
    const root = this.root();
    const areaWidth =
        this.areaWidth ? this.areaWidth * this.scale : root.offsetWidth * this.ratio;
    const areaHeight =
        this.areaHeight ? this.areaHeight * this.scale : root.offsetHeight * this.ratio;
    const border = this.boxBorder * this.scale, caption = this.captionHeight * this.scale;
    const width = this.deviceWidth(w) + 2 * border;
    const height = this.deviceHeight(w) + caption + 2 * border;
    // The canvas's place on the page, then its frame's in the game's area, so that the frame's
    // place, its border and its caption bar add up to the canvas's place exactly.
    const left = this.wholePlace(this.areaLeft + (areaWidth - width) / 2 + border);
    const top = this.wholePlace(this.areaTop + (areaHeight - height) / 2 + border + caption);
    w.frame.style.left = this.cssLength(left) - this.cssLength(this.areaLeft) -
                         this.cssLength(border) + 'px';
    w.frame.style.top = this.cssLength(top) - this.cssLength(this.areaTop) -
                        this.cssLength(border) - this.cssLength(caption) + 'px';
  },

  present(id, rgba, width, height, rects) {
    const w = this.windows.get(id);
    if (!w)
      return;
    // For measuring the page: when its first frame was drawn, from the start of its loading,
    // and when the program drew its own.
    if (this.programFrameAt === undefined) {
      this.programFrameAt = performance.now();
      if (this.firstFrameAt === undefined)
        this.firstFrameAt = this.programFrameAt;
    }
    this.dropPicture();
    // The window's pixels stay where they are in the program's memory until it grows: the
    // picture of them is made again only then.
    let image = w.image;
    if (!image || w.imageOf !== rgba.buffer || w.imageAt !== rgba.byteOffset ||
        image.width !== width || image.height !== height) {
      image = w.image = new ImageData(
          new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, rgba.length), width, height);
      w.imageOf = rgba.buffer;
      w.imageAt = rgba.byteOffset;
    }
    for (let i = 0; i < rects.length; i += 4)
      w.context.putImageData(image, 0, 0, rects[i], rects[i + 1], rects[i + 2], rects[i + 3]);
  },

  // Resolves when wake() is called or after timeoutMs (never when it is negative).
  wait(timeoutMs) {
    return new Promise((resolve) => {
      this.waker = resolve;
      if (timeoutMs >= 0)
        this.wakeTimer = this.timers.start(() => this.wake(), timeoutMs);
    });
  },

  wake() {
    const waker = this.waker;
    if (!waker)
      return;
    this.waker = null;
    this.timers.stop(this.wakeTimer);
    // The program goes on once the event's handler has returned, never inside it.
    Promise.resolve().then(waker);
  },

  // Asks to be woken at the next animation frame; false in a hidden tab, which gets none.
  requestFrame() {
    if (document.hidden)
      return false;
    this.frameShown = false;
    requestAnimationFrame(() => {
      this.frameShown = true;
      this.wake();
    });
    return true;
  },

  // Whether the frame asked for has come, once.
  takeFrame() {
    const shown = this.frameShown;
    this.frameShown = false;
    return shown;
  },

  // The program's timers. A browser slows the timers of a hidden page (a minimised window, a
  // tab behind others) to one a second, but not a worker's: while the page is hidden they are
  // kept by a worker, and the game keeps its time while nobody looks. A shown page keeps its
  // own, which cost less; those pending move over when the page is hidden or shown. Without
  // workers, the page's own timers stand in.
  timers: {
    worker: null,
    pending: new Map(), // id -> {callback, due, handle, inWorker}
    next: 0,
    source: 'const timers = new Map();\n' +
            'onmessage = (event) => {\n' +
            '  const id = event.data[0], ms = event.data[1];\n' +
            '  if (ms < 0) {\n' +
            '    clearTimeout(timers.get(id));\n' +
            '    timers.delete(id);\n' +
            '  } else {\n' +
            '    timers.set(id, setTimeout(() => { timers.delete(id); postMessage(id); }, ms));\n' +
            '  }\n' +
            '};\n',

    makeWorker() {
      try {
        this.worker = new Worker(URL.createObjectURL(
            new Blob([this.source], {type: 'text/javascript'})));
        this.worker.onmessage = (event) => this.fire(event.data);
      } catch (error) {
        this.worker = false;
      }
    },

    fire(id) {
      const timer = this.pending.get(id);
      if (!timer)
        return;
      this.pending.delete(id);
      timer.callback();
    },

    arm(id, timer) {
      const ms = Math.max(0, timer.due - performance.now());
      if (document.hidden && this.worker === null)
        this.makeWorker();
      timer.inWorker = document.hidden && !!this.worker;
      if (timer.inWorker)
        this.worker.postMessage([id, ms]);
      else
        timer.handle = setTimeout(() => this.fire(id), ms);
    },

    disarm(id, timer) {
      if (timer.inWorker)
        this.worker.postMessage([id, -1]);
      else
        clearTimeout(timer.handle);
    },

    start(callback, ms) {
      const id = ++this.next;
      const timer = {callback, due: performance.now() + ms, handle: 0, inWorker: false};
      this.pending.set(id, timer);
      this.arm(id, timer);
      return id;
    },

    stop(id) {
      const timer = this.pending.get(id);
      if (timer) {
        this.pending.delete(id);
        this.disarm(id, timer);
      }
    },

    // The page was hidden or shown: the pending timers go where they keep their time.
    moved() {
      for (const id of [...this.pending.keys()]) {
        const timer = this.pending.get(id);
        if (timer.inWorker !== (document.hidden && this.worker !== false)) {
          this.disarm(id, timer);
          this.arm(id, timer);
        }
      }
    },
  },

  // The clipboard itself where the page may read it, else what was last pasted into the page
  // or copied from the game. A page without the permission would be asked for it, and the
  // game would wait for the answer, so it is not asked.
  async clipboardText() {
    try {
      const permission = await navigator.permissions.query({name: 'clipboard-read'});
      if (permission.state === 'granted')
        return await navigator.clipboard.readText();
    } catch (error) {
      // No permission API or no clipboard: the page's own text below.
    }
    // The paste event of the key press that asked comes after the key's handler.
    await new Promise((resolve) => setTimeout(resolve, 0));
    return this.pasted;
  },

  setClipboardText(text) {
    this.pasted = text;
    if (navigator.clipboard && navigator.clipboard.writeText)
      navigator.clipboard.writeText(text).catch(() => {});
  },

  // Whether the game's document has the keyboard: the page has the focus, and no frame in it
  // has taken it.
  hasKeyboard() {
    return document.hasFocus() && !(document.activeElement instanceof HTMLIFrameElement);
  },

  // Starts the program built with MODULARIZE, whose factory tarnvel.js defines: each start is
  // a fresh instance, from the module compiled at the first, so that the game starts again
  // within the page, offline too.
  start(factory) {
    this.factory = factory;
    const desktop = this;
    factory({
      onAbort: () => desktop.programFailed(),
      instantiateWasm(imports, receive) {
        desktop.compiledProgram()
            .then((module) => WebAssembly.instantiate(module, imports)
                                  .then((instance) => receive(instance, module)))
            .catch(() => desktop.programFailed());
        return {};
      },
    }).catch(() => desktop.programFailed());
  },

  // The program's module, compiled as it streams in. A page opened from disk may not fetch
  // it: it comes in a script beside the page there (programOnDisk).
  compiledProgram() {
    if (!this.compiled) {
      this.compiled = location.protocol === 'file:' ? this.programFromDisk() :
          fetch('tarnvel.wasm', {credentials: 'same-origin'}).then((response) => {
            if (!response.ok)
              throw new Error('tarnvel.wasm: ' + response.status);
            // A server that does not name it application/wasm has it compiled all the same.
            const copy = response.clone();
            return WebAssembly.compileStreaming(response).catch(
                () => copy.arrayBuffer().then((bytes) => WebAssembly.compile(bytes)));
          });
      // A start that failed is tried afresh by the next one.
      this.compiled.catch(() => { this.compiled = null; });
    }
    return this.compiled;
  },

  programFromDisk() {
    return new Promise((resolve, reject) => {
      this.programOnDisk = (base64) => {
        const text = atob(base64);
        const bytes = new Uint8Array(text.length);
        for (let i = 0; i < text.length; ++i)
          bytes[i] = text.charCodeAt(i);
        WebAssembly.compile(bytes).then(resolve, reject);
      };
      const script = document.createElement('script');
      script.src = 'tarnvel-wasm.js';
      script.onerror = reject;
      document.body.appendChild(script);
    });
  },

  // The program has ended and the player wants another game: a fresh start, with the picture
  // of the first frame at once as at the page's loading. The page hears "tarnvel-started".
  restart() {
    for (const id of [...this.windows.keys()])
      this.destroyWindow(id);
    this.dropPicture();
    Object.assign(this, {main: null, earlyKeys: [], listening: false, ended: false,
                         waker: null, programFrameAt: undefined});
    if (this.pictureArguments)
      this.showPicture(...this.pictureArguments);
    window.dispatchEvent(new CustomEvent('tarnvel-started'));
    this.start(this.factory);
  },

  programEnded(exitCode) {
    this.ended = true;
    this.wake();
    window.dispatchEvent(new CustomEvent('tarnvel-ended', {detail: exitCode}));
  },

  // The program did not load, or stopped on an error of its run time: the page is told, with
  // whether the program had started, and the picture of a prompt that nothing answers goes.
  programFailed() {
    if (this.ended)
      return;
    this.dropPicture();
    this.ended = true;
    this.wake();
    window.dispatchEvent(new CustomEvent('tarnvel-failed', {detail: {started: this.listening}}));
  },
};

// The words over the canvases are never seen, not even their selection.
document.head.appendChild(document.createElement('style')).textContent =
    '.tarnvel-words *::selection { background: transparent; color: transparent; }';
window.addEventListener('resize', () => TarnvelDesktop.layout());
window.addEventListener('focus', () => TarnvelDesktop.focusWords());
document.addEventListener('visibilitychange', () => TarnvelDesktop.timers.moved());
// A zoom changes the device pixels to a CSS pixel, which no resize need tell.
(function watchRatio() {
  matchMedia('(resolution: ' + devicePixelRatio + 'dppx)').addEventListener('change', () => {
    TarnvelDesktop.layout();
    watchRatio();
  }, {once: true});
})();
for (const type of ['keydown', 'keyup'])
  window.addEventListener(type, (event) => TarnvelDesktop.keepEarlyKey(event), true);
document.addEventListener('keydown', (event) => {
  if ((event.ctrlKey || event.metaKey) && event.code === 'KeyV')
    TarnvelDesktop.pasted = '';
}, true);
document.addEventListener('paste', (event) => {
  if (TarnvelDesktop.ended)
    return;
  TarnvelDesktop.pasted = event.clipboardData ? event.clipboardData.getData('text/plain') : '';
  event.preventDefault();
});
