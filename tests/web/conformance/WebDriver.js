// The page's side of the conformance suite's web driver: a request to the harness goes out
// through the DevTools binding tarnvelDriverBinding, and the harness answers with reply().
var TarnvelDriver = {
    next : 0,
    waiting : new Map(),

    ask(request) {
        return new Promise((resolve) => {
            const id = ++this.next;
            this.waiting.set(id, resolve);
            tarnvelDriverBinding(JSON.stringify({id, request}));
        });
    },

    reply(id, value) {
        const resolve = this.waiting.get(id);
        this.waiting.delete(id);
        if (resolve)
            resolve(value);
    },
};

Module['print'] = (text) => tarnvelDriverBinding(JSON.stringify({print : text}));
Module['printErr'] = (text) => tarnvelDriverBinding(JSON.stringify({print : text}));
