#pragma once

#include "Trivet3D/script/SceneFileContext.h"

#include "trivetutils/MemoryTraced.h"
#include "trivetutils/String.h"

#include <array>
#include <map>
#include <memory>
#include <mutex>

namespace Trivet
{
	namespace Utils
	{
		class File;
	}
}

namespace Trivet3D
{
	class SceneManager;
	class SceneNode;

	//! A directive: receives the parameter text of its line and the parse context; true when it opened a
	//! child section, whose "{" must then follow.
	typedef bool ( * ParserFunction )( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
	//! One section's keywords, compared exactly.
	typedef std::map< Trivet::String, ParserFunction > AttributeParserMap;

	//! The reader of scene, material and overlay scripts.
	/*!
	It reads a file line by line, skips comments, cuts each line into a keyword and its parameters and runs
	the directive the current section's table names for the keyword. Everything is built into the scene
	manager's temporary scene "TmpScene", merged into "MainScene" at the end. Every problem is logged with its
	line number and the parse goes on; no directive's failure or exception leaves ParseFile.
	Parses are serialised process-wide: one temporary scene is in use at a time.
	Each group of directives fills its tables in its own source, SceneFileParser_<Group>.cpp.
	A copy shares the context and copies the tables.
	*/
	class SceneFileParser : public MemoryTraced< SceneFileParser >
	{
	public:
		typedef std::array< AttributeParserMap, SceneFileContext::eSECTION_COUNT > SectionTables;

	public:
		explicit SceneFileParser( SceneManager * p_pSceneManager );
		SceneFileParser( SceneFileParser const & p_other ) = default;
		SceneFileParser & operator=( SceneFileParser const & p_other ) = default;
		virtual ~SceneFileParser();

		//! Parses an open, readable file; scene nodes and objects of the script's root go under the node when
		//! one is given.
		/*!
		A node of another scene than the temporary one (a scene being drawn) is changed only at the end, under
		the locks of its scene and of the temporary scene, and then by the merge, which holds both too.
		False, with nothing done, when the file is not open for reading, has an error or is at its end; also
		false when the scene manager has no "MainScene" to merge the script into (the objects then stay in
		the temporary scene). True otherwise, whatever the script held.
		*/
		bool ParseFile( Trivet::Utils::File & p_file, std::shared_ptr< SceneNode > p_pNode );
		//! Opens the path for reading as plain bytes and parses it; the file layer's exception leaves the
		//! call when the path cannot be opened.
		bool ParseFile( Trivet::String const & p_strPath, std::shared_ptr< SceneNode > p_pNode );

		//! "Error Line #<line> / <message>", at the message level.
		static void ParseError( Trivet::String const & p_strMessage, SceneFileContextPtr const & p_pContext );
		//! "Warning Line #<line> / <message>", at the message level.
		static void ParseWarning( Trivet::String const & p_strMessage, SceneFileContextPtr const & p_pContext );

		SceneFileContextPtr GetContext()const { return m_pContext; }
		AttributeParserMap const & GetTable( uint32_t p_uiSection )const { return m_tables[p_uiSection]; }

	protected:
		//! Registers a directive; a derived parser adds its own this way.
		void _addParser( uint32_t p_uiSection, Trivet::String const & p_strKeyword, ParserFunction p_pfnParser );

	private:
		//! The lines of sections eSECTION_COUNT and above; the engine's own does nothing and returns false.
		virtual bool _delegateParser( Trivet::String & p_strLine );
		bool _parseScriptLine( Trivet::String & p_strLine );
		bool _invokeParser( Trivet::String & p_strLine, AttributeParserMap const & p_parsers );
		bool _parse( Trivet::Utils::File & p_file, std::shared_ptr< SceneNode > p_pNode );
		void _readLines( Trivet::Utils::File & p_file );
		//! Closes the sections a script left open, innermost first, as their "}" would.
		void _closeOpenSections();
		bool _merge( Trivet::String const & p_strFileName );
		//! Moves the children and objects of the staging node onto the node the parse was given.
		void _moveStaged( SceneNode & p_staging, SceneNode & p_node );

		void _registerSceneDirectives();
		void _registerGeometryDirectives();
		void _registerMaterialDirectives();
		void _registerShaderDirectives();
		void _registerOverlayDirectives();

	private:
		SectionTables m_tables;
		SceneFileContextPtr m_pContext;
		//! Held for a whole parse.
		static std::recursive_mutex sm_mutex;
	};

	//! Does nothing; in no table.
	bool Parser_RootSceneName( Trivet::String & p_strParams, SceneFileContextPtr p_pContext );
}
