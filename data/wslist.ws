(0:0) When the script has been loaded or saved,
(0:1) When the bot has connected to the game server,
(0:2) When the bot's connection to the game server has ended,
(0:3) When someone says something,
(0:4) When someone shouts something,
(0:5) When someone emotes something,
(0:6) When someone whispers something to the bot,
(0:7) When the bot says something,
(0:8) When the bot shouts something,
(0:9) When the bot emotes something,
(0:10) When the bot whispers something to someone,
(0:11) When the game sends a message of the form ([#,
(0:12) When the result of a look arrives,
(0:13) When a look description arrives,
(0:14) When an avatar appears or moves,
(0:15) When the bot arrives in Acropolis (acropoli.map),
(0:16) When the bot arrives on Allegria Island (allegria.map),
(0:17) When the bot arrives in Furrabian Nights (furn.map),
(0:18) When the bot arrives in the Imaginarium (imagine.map),
(0:19) When the bot arrives on a map or enters a dream,
(0:20) When someone appears in the visitor list,
(0:21) When someone from the last visitor list is in the new one,
(0:22) When someone from the last visitor list is missing from the new one,
(0:23) When a visitor list has been read,
(0:24) When a breath appears at a position,
(0:25) When a flame appears at a position,
(0:26) When someone asks permission to join the bot's company,
(0:27) When someone asks the bot to join their company,
(0:28) When someone joins the bot,
(0:29) When someone summons the bot,
(0:30) When a system message beginning "You" names a furre,
(0:31) When a message of the form ([* beginning "Your" arrives,
(0:32) When someone summons the bot after accepting its request,
(0:33) When someone joins the bot after accepting its request,
(0:34) When a system message beginning "Player" arrives,
(0:35) When the game reports someone as online,
(0:36) When the game reports someone as offline,
(0:37) When the bot sets off a DragonSpeak trigger,
(0:38) When someone else sets off a DragonSpeak trigger,
(0:39) When a cookie message names two other furres,
(0:40) When a cookie message names the bot first,
(0:41) When a cookie message names the bot second,
(0:42) When the game reports its standard time,
(0:43) When someone rolls dice and only the total is shown,
(0:44) When someone rolls dice and every die is listed,
(0:45) Every {seconds} seconds,
(0:46) When the user types a line beginning with & in the game client,
(0:47) When a dream appears on the map,
(0:48) When a dream disappears from the map,
(1:0) and the triggering furre's name is {name},
(1:1) and the triggering furre's name is not {name},
(1:2) and the message is {text},
(1:3) and the message is not {text},
(1:4) and the message matches the pattern {pattern},
(1:5) and the message does not match the pattern {pattern},
(1:6) and the message contains {text},
(1:7) and the message does not contain {text},
(1:8) and the look description is {text},
(1:9) and the look description is not {text},
(1:10) and the look description matches the pattern {pattern},
(1:11) and the look description does not match the pattern {pattern},
(1:12) and the look description contains {text},
(1:13) and the look description does not contain {text},
(1:14) and the triggering furre's species code is #,
(1:15) and the triggering furre's species code is not #,
(1:16) and the triggering furre's markings code is 5,
(1:17) and the triggering furre's markings code is not 5,
(1:18) and the triggering furre's species code is !,
(1:19) and the triggering furre's species code is not !,
(1:20) and the triggering furre's species code is ],
(1:21) and the triggering furre's markings code is not ],
(1:22) and the triggering furre's species code is ",
(1:23) and the triggering furre's species code is not ",
(1:24) and the triggering furre's species code is %,
(1:25) and the triggering furre's species code is not %,
(1:26) and the triggering furre's species code is $,
(1:27) and the triggering furre's species code is not $,
(1:28) and the triggering furre's species code is ?,
(1:29) and the triggering furre's markings code is not ?,
(1:30) and the triggering furre's gender code is !,
(1:31) and the triggering furre's gender code is not !,
(1:32) and the triggering furre's gender code is a blank,
(1:33) and the triggering furre's gender code is not a blank,
(1:34) and the triggering furre's gender code is ",
(1:35) and the triggering furre's gender code is not ",
(1:36) and the furre has a portrait code or badge letter,
(1:37) and the furre has no portrait code or badge letter,
(1:38) and the portrait code or badge letter is i or I,
(1:39) and the portrait code or badge letter is neither i nor I,
(1:40) and the portrait code or badge letter is one of Q R S T,
(1:41) and the portrait code or badge letter is none of Q R S T,
(1:42) and the portrait code or badge letter is one of E F G H,
(1:43) and the portrait code or badge letter is none of E F G H,
(1:44) and the portrait code or badge letter is j,
(1:45) and the portrait code or badge letter is not j,
(1:46) and the portrait code or badge letter is one of ] ^ _ `,
(1:47) and the portrait code or badge letter is none of ] ^ _ `,
(1:48) and the portrait code or badge letter is one of A B C D,
(1:49) and the portrait code or badge letter is none of A B C D,
(1:50) and the portrait code or badge letter is one of I J K L,
(1:51) and the portrait code or badge letter is none of I J K L,
(1:52) and the portrait code or badge letter is one of e f g h,
(1:53) and the portrait code or badge letter is none of e f g h,
(1:54) and the portrait code or badge letter is one of U V W X,
(1:55) and the portrait code or badge letter is none of U V W X,
(1:56) and the portrait code or badge letter is one of M N O P,
(1:57) and the portrait code or badge letter is none of M N O P,
(1:58) and the portrait code or badge letter is one of a b c d,
(1:59) and the portrait code or badge letter is none of a b c d,
(1:60) and the portrait code or badge letter is one of Y Z [ \,
(1:61) and the portrait code or badge letter is none of Y Z [ \,
(1:62) and the portrait code or badge letter is one of Q E ] A I e U M a Y,
(1:63) and the portrait code or badge letter is none of Q E ] A I e U M a Y,
(1:64) and the portrait code or badge letter is one of R F ^ B J f V N b Z,
(1:65) and the portrait code or badge letter is none of R F ^ B J f V N b Z,
(1:66) and the portrait code or badge letter is one of S G _ C K g W O c [,
(1:67) and the portrait code or badge letter is none of S G _ C K g W O c [,
(1:68) and the portrait code or badge letter is one of T H ` D L h X P d \,
(1:69) and the portrait code or badge letter is none of T H ` D L h X P d \,
(1:70) and the bot is on the map {name},
(1:71) and the bot is not on the map {name},
(1:72) and the bot's previous map was {name},
(1:73) and the bot's previous map was not {name},
(1:74) and {name} is in the visitor list,
(1:75) and {name} is not in the visitor list,
(1:76) and the hour of the game's standard time is {hour},
(1:77) and the hour of the game's standard time is not {hour},
(1:78) and the minute of the game's standard time is {minute},
(1:79) and the minute of the game's standard time is not {minute},
(1:80) and the second of the game's standard time is {second},
(1:81) and the second of the game's standard time is not {second},
(1:82) and the game's standard time is AM,
(1:83) and the game's standard time is PM,
(1:84) and the triggering furre's colour code is {colors},
(1:85) and the triggering furre's colour code is not {colors},
(1:86) and the last avatar to move came from {x},{y},
(1:87) and the last avatar to move did not come from {x},{y},
(1:88) and the last avatar to move went to {x},{y},
(1:89) and the last avatar to move did not go to {x},{y},
(1:90) and the last avatar to move went to {x},{y} (the same test as 1:88),
(1:91) and the last avatar to move did not go to {x},{y} (the same test as 1:89),
(1:92) and the furre who set off the trigger came from {x},{y},
(1:93) and the furre who set off the trigger did not come from {x},{y},
(1:94) and the furre who set off the trigger went to {x},{y},
(1:95) and the furre who set off the trigger did not go to {x},{y},
(1:96) and the trigger's number is {number},
(1:97) and the trigger's number is not {number},
(1:98) and the trigger is at {x},{y},
(1:99) and the trigger is not at {x},{y},
(1:100) and the last dice roll was of {number} dice,
(1:101) and the dice of the last roll had {number} sides,
(1:102) and die {die} of the last roll shows less than {value},
(1:103) and die {die} of the last roll shows at most {value},
(1:104) and die {die} of the last roll shows {value},
(1:105) and die {die} of the last roll shows at least {value},
(1:106) and die {die} of the last roll shows more than {value},
(1:107) and the total of the last roll is less than {number},
(1:108) and the total of the last roll is at most {number},
(1:109) and the total of the last roll is {number},
(1:110) and the total of the last roll is at least {number},
(1:111) and the total of the last roll is more than {number},
(1:112) and the number {first} is less than {second},
(1:113) and the number {first} is at most {second},
(1:114) and the number {first} equals {second},
(1:115) and the number {first} is more than {second},
(1:116) and the number {first} is at least {second},
(1:117) and the text {first} is exactly {second},
(1:118) and the text {text} matches the pattern {pattern},
(1:119) and the text {text} ends with {ending},
(1:120) and the text {first} is not exactly {second},
(1:121) and the text {text} does not match the pattern {pattern},
(1:122) and the text {text} does not end with {ending},
(1:123) and the line {line} is in the section {section} of the data file {file},
(1:124) and the line {line} is not in the section {section} of the data file {file}, which exists,
(1:125) and the bot logs in by itself without the game client,
(1:126) and the bot runs between the game client and the server,
(1:127) and {name} is one of the bot's owners,
(1:128) and {name} is not one of the bot's owners,
(1:129) and {map} is one of the bot's active maps,
(1:130) and {map} is not one of the bot's active maps,
(1:131) and the dream's name is {name},
(1:132) and the dream's name is not {name},
(1:133) and the dream is at {x},{y},
(1:134) and the dream is not at {x},{y},
(5:0) connect to the game server again, when the connection has just ended and the bot was not booted or shut down.
(5:1) disconnect from the game server.
(5:2) show the message {message} in the console and in an attached game client.
(5:3) sit down.
(5:4) stand up.
(5:5) lie down.
(5:6) get (the game's get command).
(5:7) use (the game's use command).
(5:8) say {message} (on active maps only).
(5:9) shout {message} (on active maps only).
(5:10) emote {message} (on active maps only).
(5:11) whisper {message} to {name} (on active maps only).
(5:12) whisper {message} to the triggering furre (on active maps only).
(5:13) emit {message} (on active maps only).
(5:14) emit {message} loudly (on active maps only).
(5:15) set the bot's description to {description}, with the bot's signature.
(5:16) travel with gomap *.
(5:17) travel with gomap #.
(5:18) travel with gomap %.
(5:19) travel with gomap (.
(5:20) go back to the previous map.
(5:21) ask who is on the map.
(5:22) make the moves {moves}, one command per character.
(5:23) look at {name}.
(5:24) look at the position {x},{y}.
(5:25) send the shield command.
(5:26) ask for the uploads the bot owns.
(5:27) ask for the uploads shared with the bot.
(5:28) ask for all uploads.
(5:29) ask for the pads the bot owns.
(5:30) ask for the pads shared with the bot.
(5:31) ask for all pads.
(5:32) share with {name}.
(5:33) share with the triggering furre.
(5:34) eject {name}.
(5:35) eject the triggering furre.
(5:36) set the entry text to {text}.
(5:37) set the entry music to {number}.
(5:38) unload.
(5:39) unload all.
(5:40) unload {name}.
(5:41) stop sharing with the triggering furre {}.
(5:42) stop sharing with {name}.
(5:43) check whether {name} is online.
(5:44) join {name}.
(5:45) join the triggering furre.
(5:46) summon {name}.
(5:47) summon the triggering furre.
(5:48) send the parental command.
(5:49) ask for the description tags.
(5:50) ask for the time.
(5:51) ask for the news.
(5:52) ask for the current event.
(5:53) roll {count} dice with {sides} sides, sent as ROLL (on active maps only).
(5:54) roll {count} dice with {sides} sides, sent as roll (on active maps only).
(5:55) send the dragon command.
(5:56) send the phoenix command.
(5:57) send the gryffe command.
(5:58) send the eagle command.
(5:59) send the breath command.
(5:60) send the flame command.
(5:61) make a cookie for the triggering furre (on active maps only).
(5:62) make a cookie for {name} (on active maps only).
(5:63) make a cookie with the message {message} for the triggering furre (on active maps only).
(5:64) make a cookie with the message {message} to {name} (on active maps only).
(5:65) give a cookie to the triggering furre (on active maps only).
(5:66) give a cookie to {name} (on active maps only).
(5:67) eat a cookie.
(5:68) set the variable {name} and store {value} in it.
(5:69) take the variable {name} and add {amount} to it.
(5:70) take the variable {name} and subtract {amount} from it.
(5:71) take the variable {name} and multiply it by {amount}.
(5:72) take the variable {name} and divide it by {amount}.
(5:73) in the section {section} of the data file {file}, write {value} under the key {key}.
(5:74) in the section {section} of the data file {file}, read the key {key} into the variable {variable}.
(5:75) in the section {section} of the data file {file}, delete the key {key}.
(5:76) put the line {text} at the top of the section {section} of the data file {file}.
(5:77) in the section {section} of the data file {file}, read its lines, joined by commas, into the variable {variable}.
(5:78) remove the line {text} from the section {section} of the data file {file}.
(5:79) delete the section {section} of the data file {file}.
(5:80) log in by itself, without the game client, from the next connection on.
(5:81) connect through the game client from the next connection on.
(5:82) add {name} to the bot's owners.
(5:83) remove {name} from the bot's owners.
(5:84) add {map} to the bot's active maps.
(5:85) remove {map} from the bot's active maps.
(5:86) walk to {x},{y}.
(5:87) stop walking.
(5:88) set every variable to 0.
(5:89) delete every variable.
(5:90) delete the variable {name}.
(5:91) in the section {section} of the data file {file}, store a random line in the variable {variable} (the name is used as written).
