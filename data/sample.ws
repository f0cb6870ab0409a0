WSPK 01.00 Wyrel
* A sample WyrelSpeak script. It greets visitors and keeps a guest book in the
* data file guestbook.ini, obeys a few whispered commands of its owners, and
* stretches every ten minutes. Speech, emotes and whispers are only sent on the
* maps of the profile's active map list.

(0:0) When the script has been loaded or saved,
     (5:2) show the message {The sample script is running.} in the console and in an attached game client.
     (5:68) set the variable {greeted} and store {0} in it.
     (5:73) in the section {book} of the data file {guestbook}, write {[date]} under the key {opened}.

* A visitor seen before is welcomed back.
(0:20) When someone appears in the visitor list,
 (1:1) and the triggering furre's name is not {[wyrel.name]},
 (1:123) and the line {[player]} is in the section {guests} of the data file {guestbook},
     (5:8) say {Welcome back, [player]!} (on active maps only).

* A new visitor is greeted and written into the guest book.
(0:20) When someone appears in the visitor list,
 (1:1) and the triggering furre's name is not {[wyrel.name]},
 (1:124) and the line {[player]} is not in the section {guests} of the data file {guestbook}, which exists,
     (5:8) say {Hello, [player], and welcome to [map]!} (on active maps only).
     (5:76) put the line {[player]} at the top of the section {guests} of the data file {guestbook}.
     (5:69) take the variable {greeted} and add {1} to it.

* Owners can whisper "sit", "stand" or "say" followed by a text.
(0:6) When someone whispers something to the bot,
 (1:127) and {[player]} is one of the bot's owners,
 (1:2) and the message is {sit},
     (5:3) sit down.

(0:6) When someone whispers something to the bot,
 (1:127) and {[player]} is one of the bot's owners,
 (1:2) and the message is {stand},
     (5:4) stand up.

(0:6) When someone whispers something to the bot,
 (1:127) and {[player]} is one of the bot's owners,
 (1:4) and the message matches the pattern {say *},
     (5:8) say {[startingword2]} (on active maps only).

(0:6) When someone whispers something to the bot,
 (1:128) and {[player]} is not one of the bot's owners,
     (5:12) whisper {Sorry, I only take orders from my owners.} to the triggering furre (on active maps only).

* The guest book can be read out by whispering "guests".
(0:6) When someone whispers something to the bot,
 (1:2) and the message is {guests},
     (5:77) in the section {guests} of the data file {guestbook}, read its lines, joined by commas, into the variable {guests}.
     (5:12) whisper {My guests so far: [guests]} to the triggering furre (on active maps only).

(0:45) Every {600} seconds,
     (5:10) emote {stretches. [greeted] new visitors so far.} (on active maps only).

*Endtriggers* 9999 *Endtriggers*
