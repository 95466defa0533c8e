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
  const zoomBox = document.getElementById("zoom");
  let ended = false;

  function applyZoom() {
    const zoom = zoomBox.checked ? 2 : 1;
    canvas.style.width = `${canvas.width * zoom}px`;
    canvas.style.height = `${canvas.height * zoom}px`;
  }
  zoomBox.addEventListener("change", applyZoom);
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

  function addLines(lines) {
    const atBottom = transcript.scrollTop + transcript.clientHeight >= transcript.scrollHeight - 4;
    transcript.append(document.createTextNode(lines.map((l) => `${l}\n`).join("")));
    if (atBottom) transcript.scrollTop = transcript.scrollHeight;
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

  function showState(s) {
    ended = s.phase === "ended";
    stateLabel.className = `state ${s.phase}${s.ok ? "" : " failed"}`;
    stateLabel.dataset.phase = s.phase;
    const texts = {
      starting: "starting",
      running: "running",
      waiting: `waiting for the user${s.detail ? ` in ${s.detail}` : ""}`,
      ended: s.ok ? `ended: ${s.detail}` : `ended, failed: ${s.detail}`,
    };
    stateLabel.textContent = texts[s.phase] || s.phase;
    for (const b of drivesBox.querySelectorAll("button")) if (ended) b.disabled = true;
  }

  const events = new EventSource(withToken("events"));
  events.addEventListener("open", () => {
    linkLabel.textContent = "connected";
    transcript.textContent = "";  // the server sends it all again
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

  const namedKeys = {
    Tab: "Tab", Enter: "Enter", Escape: "Escape", " ": "Space", Backspace: "Backspace", Delete: "Delete",
    Home: "Home", End: "End", ArrowLeft: "Left", ArrowRight: "Right", ArrowUp: "Up", ArrowDown: "Down",
  };
  function keyLine(e) {
    if (e.ctrlKey || e.metaKey) return null;
    if (e.altKey) {
      const m = /^(?:Key([A-Z])|Digit([0-9]))$/.exec(e.code);
      return m ? `key ${m[1] || m[2]} alt` : null;
    }
    if (namedKeys[e.key]) return `key ${namedKeys[e.key]}${e.shiftKey ? " shift" : ""}`;
    if (/^[A-Za-z]$/.test(e.key)) return `key ${e.key.toUpperCase()}${e.key === e.key.toUpperCase() ? " shift" : ""}`;
    if (/^[0-9]$/.test(e.key)) return `key ${e.key}`;
    if (e.key.length === 1) {
      const code = e.key.charCodeAt(0);
      if ((code >= 32 && code <= 126) || (code >= 160 && code <= 255)) return `char ${code}`;
    }
    return null;
  }
  canvas.addEventListener("keydown", (e) => {
    const line = keyLine(e);
    if (!line) return;
    e.preventDefault();
    send(line);
  });
})();
