// The live screen's page: shows the machine's screen as the server sends
// what changed, and sends the person's mouse, keys and disk changes back as
// lines of input. Nothing here is fetched from anywhere but this server.
"use strict";

(() => {
  const token = document.body.dataset.token;
  const withToken = (path) => `${path}?token=${encodeURIComponent(token)}`;

  const canvas = document.getElementById("screen");
  const context = canvas.getContext("2d");
  const stateLabel = document.getElementById("state");
  const linkLabel = document.getElementById("link");
  const problem = document.getElementById("problem");
  const drivesBox = document.getElementById("drives");
  const transcript = document.getElementById("transcript");
  const zoomChoice = document.getElementById("zoom");
  const stage = document.getElementById("stage");
  let ended = false;

  // Fit: the largest whole zoom at which the screen fits its room, its
  // pixels kept square and sharp; in a room smaller than the screen, the
  // screen scaled down to it. 1x and 2x are what they say, the room
  // scrolling when the screen is larger.
  const kStagePadding = 4;  // app.css: room for the focus ring
  function zoomNow() {
    if (zoomChoice.value !== "fit") return Number(zoomChoice.value);
    const room = Math.min((stage.clientWidth - 2 * kStagePadding) / canvas.width,
                          (stage.clientHeight - 2 * kStagePadding) / canvas.height);
    if (!(room > 0)) return 1;
    return room >= 1 ? Math.floor(room) : room;
  }
  function applyZoom() {
    const zoom = zoomNow();
    const width = `${Math.floor(canvas.width * zoom)}px`, height = `${Math.floor(canvas.height * zoom)}px`;
    if (canvas.style.width !== width) canvas.style.width = width;
    if (canvas.style.height !== height) canvas.style.height = height;
    canvas.classList.toggle("shrunk", zoom < 1);
  }
  try {
    const kept = localStorage.getItem("lumivex-zoom");
    if (kept && [...zoomChoice.options].some((o) => o.value === kept)) zoomChoice.value = kept;
  } catch {}
  zoomChoice.addEventListener("change", () => {
    try { localStorage.setItem("lumivex-zoom", zoomChoice.value); } catch {}
    applyZoom();
    canvas.focus({ preventScroll: true });
  });
  new ResizeObserver(applyZoom).observe(stage);
  applyZoom();

  function element(tag, className, text) {
    const e = document.createElement(tag);
    if (className) e.className = className;
    if (text !== undefined) e.textContent = text;
    return e;
  }

  // ---- What the server sends --------------------------------------------

  // Pictures decode in parallel but are drawn in the order they came.
  let drawing = Promise.resolve();
  function drawRects(rects) {
    const decoded = rects.map((r) => {
      const image = new Image();
      image.src = `data:image/png;base64,${r.png}`;
      return image.decode().then(() => [r, image]);
    });
    drawing = drawing
      .then(() => Promise.all(decoded))
      .then((pairs) => {
        for (const [r, image] of pairs) context.drawImage(image, r.x, r.y);
      })
      .catch(() => {});
  }

  // The transcript follows its end until the person scrolls it back, and
  // again once they scroll it to the end; a box made smaller by the panel
  // above it (the drives coming in) keeps to its end too.
  let following = true;
  let placed = -1;  // where the page last scrolled it: a scroll left there is no person's
  const atEnd = () => transcript.scrollTop + transcript.clientHeight >= transcript.scrollHeight - 4;
  const toEnd = () => {
    if (!following) return;
    transcript.scrollTop = transcript.scrollHeight;
    placed = transcript.scrollTop;
  };
  // The browser tells of a scroll when the box only shrank, too.
  transcript.addEventListener("scroll", () => { if (transcript.scrollTop !== placed) following = atEnd(); });
  new ResizeObserver(toEnd).observe(transcript);
  function addLines(lines) {
    transcript.append(document.createTextNode(lines.map((l) => `${l}\n`).join("")));
    toEnd();
  }

  // The drive panel keeps its elements for as long as a drive's disks stay
  // the same: an update only changes their texts, states and classes, so a
  // click that lands while a disk changes still reaches its button.
  const driveViews = new Map();  // letter -> the elements of that drive's box

  function setText(e, text) {
    if (e.textContent !== text) e.textContent = text;
  }

  function driveShape(d) {
    return JSON.stringify([d.kind, d.kind === "removable" ? d.disks : []]);
  }

  function buildDrive(d) {
    const view = { shape: driveShape(d), box: element("div", "drive"), head: element("div", "drive-head") };
    view.box.append(view.head);
    if (d.kind !== "removable") return view;
    view.holds = element("div", "drive-holds");
    const list = element("ul", "disks");
    view.disks = d.disks.map((name, i) => {
      const item = element("li");
      const insert = element("button");
      insert.dataset.drive = d.letter;
      insert.dataset.disk = String(i + 1);
      insert.addEventListener("click", () => sendAndBack(`disk ${d.letter} ${i + 1}`));
      item.append(element("span", "", name), insert);
      list.append(item);
      return { item, insert };
    });
    view.eject = element("button", "", "Eject");
    view.eject.dataset.drive = d.letter;
    view.eject.dataset.disk = "0";
    view.eject.addEventListener("click", () => sendAndBack(`disk ${d.letter} 0`));
    view.box.append(view.holds, list, view.eject);
    return view;
  }

  function fillDrive(view, d) {
    setText(view.head, `${d.letter}:  ${d.kind}${d.label ? `, ${d.label}` : ""}`);
    if (!view.holds) return;
    setText(view.holds, d.inserted >= 0 ? `holds ${d.disks[d.inserted]}` : "no disk in it");
    view.disks.forEach(({ item, insert }, i) => {
      const inIt = i === d.inserted;
      item.classList.toggle("in", inIt);
      setText(insert, inIt ? "In the drive" : "Insert");
      insert.disabled = inIt || ended;
    });
    view.eject.disabled = d.inserted < 0 || ended;
  }

  function showDrives(drives) {
    const boxes = drives.map((d) => {
      let view = driveViews.get(d.letter);
      if (!view || view.shape !== driveShape(d)) {
        view = buildDrive(d);
        driveViews.set(d.letter, view);
      }
      fillDrive(view, d);
      return view.box;
    });
    for (const letter of [...driveViews.keys()]) if (!drives.some((d) => d.letter === letter)) driveViews.delete(letter);
    // Moving a box out and back, even to the same place, could drop a click
    // pressed on it; the panel is rebuilt only when its drives differ.
    const kids = drivesBox.children;
    if (kids.length !== boxes.length || boxes.some((box, i) => kids[i] !== box)) drivesBox.replaceChildren(...boxes);
  }

  function stateText(s) {
    switch (s.phase) {
    case "running": return "working";
    case "waiting": return `waiting for you${s.detail ? ` in ${s.detail}` : ""}`;
    case "ended":
      // An installation's outcome, as its summary's first line says it.
      if (s.outcome) return `installation ${s.outcome}${s.detail ? `: ${s.detail}` : ""}`;
      return s.ok ? `ended: ${s.detail}` : `ended, failed: ${s.detail}`;
    default: return s.phase;
    }
  }

  function showState(s) {
    ended = s.phase === "ended";
    const how = ended && s.outcome === "cancelled" ? " cancelled" : s.ok ? "" : " failed";
    stateLabel.className = `state ${s.phase}${how}`;
    stateLabel.dataset.phase = s.phase;
    stateLabel.dataset.outcome = s.outcome || "";
    stateLabel.textContent = stateText(s);
    for (const b of document.querySelectorAll("#drives button, .send button")) if (ended) b.disabled = true;
  }

  const events = new EventSource(withToken("events"));
  events.addEventListener("open", () => {
    linkLabel.textContent = "connected";
    transcript.textContent = "";  // the server sends it all again
    following = true;
  });
  events.addEventListener("error", () => {
    if (ended) linkLabel.textContent = "lvsetup has finished";
    else if (events.readyState === EventSource.CLOSED) tellRefusal();
    else linkLabel.textContent = "disconnected, trying again\u2026";
  });
  // A stream the server refused (too many pages, say) is not tried again,
  // and EventSource does not show why: ask once more to read the reason.
  async function tellRefusal() {
    linkLabel.textContent = "not connected";
    const asking = new AbortController();
    try {
      const reply = await fetch(withToken("events"), { signal: asking.signal });
      linkLabel.textContent = reply.ok
        ? "not connected: reload the page to connect"
        : `not connected: ${(await reply.text()).trim()}`;
    } catch {
      linkLabel.textContent = "not connected: lvsetup does not answer";
    }
    asking.abort();
  }
  events.addEventListener("hello", (e) => {
    const d = JSON.parse(e.data);
    canvas.width = d.width;
    canvas.height = d.height;
    applyZoom();
  });
  events.addEventListener("screen", (e) => drawRects(JSON.parse(e.data).rects));
  events.addEventListener("transcript", (e) => addLines(JSON.parse(e.data).lines));
  events.addEventListener("drives", (e) => showDrives(JSON.parse(e.data).drives));
  events.addEventListener("state", (e) => showState(JSON.parse(e.data)));

  // ---- What the person does ---------------------------------------------

  // One request at a time, so that input arrives in the order it was given.
  const queue = [];
  let sending = false;
  function send(line) {
    const last = queue[queue.length - 1];
    if (line.startsWith("mouse move") && last && last.startsWith("mouse move")) queue[queue.length - 1] = line;
    else queue.push(line);
    pump();
  }
  // A button beside the screen hands the keyboard back to the screen, so
  // that Enter after changing a disk goes to the program, not the button.
  function sendAndBack(line) {
    send(line);
    canvas.focus({ preventScroll: true });
  }
  document.getElementById("shot").addEventListener("click", () => canvas.focus({ preventScroll: true }));

  async function pump() {
    if (sending || queue.length === 0) return;
    sending = true;
    const body = queue.splice(0).join("\n");
    try {
      const reply = await fetch(withToken("input"), { method: "POST", body, headers: { "Content-Type": "text/plain" } });
      problem.textContent = reply.ok ? "" : (await reply.text()).trim();
    } catch {
      problem.textContent = "The input could not be sent: lvsetup does not answer.";
    }
    sending = false;
    pump();
  }

  function screenPoint(e) {
    const r = canvas.getBoundingClientRect();
    const x = Math.floor(((e.clientX - r.left) * canvas.width) / r.width);
    const y = Math.floor(((e.clientY - r.top) * canvas.height) / r.height);
    return [Math.min(Math.max(x, 0), canvas.width - 1), Math.min(Math.max(y, 0), canvas.height - 1)];
  }
  let buttonDown = false;
  canvas.addEventListener("pointerdown", (e) => {
    if (e.button !== 0) return;
    e.preventDefault();
    canvas.focus();
    canvas.setPointerCapture(e.pointerId);
    buttonDown = true;
    send(`mouse down ${screenPoint(e).join(" ")}`);
  });
  canvas.addEventListener("pointermove", (e) => {
    if (buttonDown) send(`mouse move ${screenPoint(e).join(" ")}`);
  });
  canvas.addEventListener("pointerup", (e) => {
    if (e.button !== 0 || !buttonDown) return;
    buttonDown = false;
    send(`mouse up ${screenPoint(e).join(" ")}`);
  });
  canvas.addEventListener("contextmenu", (e) => e.preventDefault());

  // The keys the platform takes (machine/serve/live_input.h), by the
  // browser's names for them.
  const namedKeys = {
    Tab: "Tab", Enter: "Enter", Escape: "Escape", " ": "Space", Backspace: "Backspace", Delete: "Delete",
    Home: "Home", End: "End", ArrowLeft: "Left", ArrowRight: "Right", ArrowUp: "Up", ArrowDown: "Down",
    PageUp: "PageUp", PageDown: "PageDown",
    F1: "F1", F2: "F2", F3: "F3", F4: "F4", F5: "F5", F6: "F6", F7: "F7", F8: "F8", F9: "F9", F10: "F10",
  };
  function printable(key) {
    if (key.length !== 1) return null;
    const code = key.charCodeAt(0);
    return (code >= 32 && code <= 126) || (code >= 160 && code <= 255) ? `char ${code}` : null;
  }
  // A letter or digit key: the one the keyboard's layout gives it, else
  // the key at its place (Alt on some systems turns letters into signs).
  function letterKey(e) {
    if (/^[A-Za-z0-9]$/.test(e.key)) return e.key.toUpperCase();
    const m = /^(?:Key([A-Z])|Digit([0-9]))$/.exec(e.code);
    return m ? m[1] || m[2] : null;
  }
  function keyLine(e) {
    if (e.metaKey) return null;
    // AltGr, which some systems report as Ctrl and Alt held: the character
    // it types.
    if ((e.getModifierState && e.getModifierState("AltGraph")) || (e.ctrlKey && e.altKey))
      return /^[A-Za-z0-9]$/.test(e.key) ? null : printable(e.key);
    const name = namedKeys[e.key] || letterKey(e);
    if (e.altKey) return name ? `key ${name} alt` : null;
    if (e.ctrlKey) return name ? `key ${name}${e.shiftKey ? " shift" : ""} ctrl` : null;
    if (namedKeys[e.key]) return `key ${namedKeys[e.key]}${e.shiftKey ? " shift" : ""}`;
    if (/^[A-Za-z]$/.test(e.key)) return `key ${e.key.toUpperCase()}${e.key === e.key.toUpperCase() ? " shift" : ""}`;
    if (/^[0-9]$/.test(e.key)) return `key ${e.key}`;
    return printable(e.key);
  }
  // What is sent is the machine's: the browser does not also act on it
  // (F5 reloading the page, Ctrl+S saving it, Alt+Left going back, F10 to
  // its menu). Ctrl+N, Ctrl+T, Ctrl+W and Ctrl+Tab the browser keeps, and
  // Alt+F4, Alt+Space and Alt+Tab mostly the desktop: the page never sees
  // them. The buttons by the screen send Alt+F4 and Alt+Space.
  canvas.addEventListener("keydown", (e) => {
    const line = keyLine(e);
    if (!line) return;
    e.preventDefault();
    send(line);
  });
  for (const button of document.querySelectorAll(".send button"))
    button.addEventListener("click", () => sendAndBack(button.dataset.line));

  canvas.focus({ preventScroll: true });
})();
