"""Reading Orca's debug log while Orca runs: what it spoke, and whether it is done
with every event so far."""

import re

# Orca logs each phrase as  SPEECH OUTPUT: 'text' {voice},  'text'{voice}  or, for a
# message spoken in several voices,  'text'[{voice}, ...]; the text may span lines.
SPEECH = re.compile(r"SPEECH OUTPUT: '(.*?)' ?[{\[]", re.S)
# Orca handles a key in one block of its log, opened and closed by these lines.
KEY_BLOCK = re.compile(r"\nvvvvv PROCESS ATSPI_KEY_(?:PRESSED|RELEASED)_EVENT: '%s' .*?"
                       r"\^\^\^\^\^ PROCESS ATSPI_KEY_(?:PRESSED|RELEASED)_EVENT: '%s' ", re.S)


def spoken(text, unheard_key=None):
    """The phrases in a piece of the log, leaving out those Orca spoke for one key."""
    if unheard_key:
        text = re.sub(KEY_BLOCK.pattern % (unheard_key, unheard_key), "\n", text,
                      flags=re.S)
    return [phrase.strip() for phrase in SPEECH.findall(text)]


def key_released(text, key):
    return ("^^^^^ PROCESS ATSPI_KEY_RELEASED_EVENT: '%s' " % key) in text


def events_done(text):
    """True when every event Orca queued has been taken and handled."""
    queued = text.count("EVENT MANAGER: Queueing ")
    taken = text.count("EVENT MANAGER: Dequeued ") + text.count("EVENT MANAGER: Pruning ")
    begun = text.count("vvvvv PROCESS OBJECT EVENT ")
    ended = text.count("^^^^^ PROCESS OBJECT EVENT ")
    return queued == taken and begun == ended
