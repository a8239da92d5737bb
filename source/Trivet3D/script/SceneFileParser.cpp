#include "Trivet3D/script/SceneFileParser.h"

#include "Trivet3D/main/Logger.h"
#include "Trivet3D/scene/MovableObject.h"
#include "Trivet3D/scene/Scene.h"
#include "Trivet3D/scene/SceneManager.h"
#include "Trivet3D/scene/SceneNode.h"
#include "Trivet3D/scene/ScenesLock.h"
#include "Trivet3D/script/SceneFileLineReader.h"

#include "trivetutils/File.h"

#include <exception>
#include <filesystem>
#include <string>
#include <vector>

namespace Trivet3D
{
	using Trivet::String;
	using Trivet::Utils::File;
	using Trivet::Utils::Path;

	namespace
	{
		char const * const cuTemporarySceneName = "TmpScene";
		char const * const cuMainSceneName = "MainScene";
		//! The formatted warnings of the logger hold this many characters at most.
		std::size_t const cuMaxWarningLength = 255;
		//! Sections nest a few levels deep: more closing steps than this means a "}" that does not close.
		int const cuMaxClosingSteps = 64;
		//! A "}" directive that keeps asking for a brace gets that many re-reads of the same line.
		int const cuMaxRereads = 64;

		//! Removes every leading and trailing run of spaces and tabs.
		void TrimBlanks( String & p_strText )
		{
			std::size_t l_uiFirst = p_strText.find_first_not_of( " \t" );

			if ( l_uiFirst == String::npos )
			{
				p_strText.clear();
			}
			else
			{
				std::size_t l_uiLast = p_strText.find_last_not_of( " \t" );
				p_strText.erase( l_uiLast + 1 );
				p_strText.erase( 0, l_uiFirst );
			}
		}

		bool StartsWith( String const & p_strText, char const * p_szPrefix )
		{
			return p_strText.compare( 0, 2, p_szPrefix ) == 0;
		}

		//! Cuts the text to at most p_uiMax bytes without splitting a UTF-8 sequence.
		void CutText( std::string & p_strText, std::size_t p_uiMax )
		{
			if ( p_strText.size() > p_uiMax )
			{
				std::size_t l_uiSize = p_uiMax;

				while ( l_uiSize > 0 && ( static_cast< unsigned char >( p_strText[l_uiSize] ) & 0xC0u ) == 0x80u )
				{
					--l_uiSize;
				}

				p_strText.erase( l_uiSize );
			}
		}

		bool IsEmpty( Scene const & p_scene )
		{
			return p_scene.GetNodesIterator() == p_scene.GetNodesEnd()
				&& p_scene.GetLightsIterator() == p_scene.GetLightsEnd()
				&& p_scene.GetGeometriesIterator() == p_scene.GetGeometriesEnd()
				&& p_scene.GetCamerasIterator() == p_scene.GetCamerasEnd();
		}

		//! "<header><line> / <message>".
		String LineMessage( char const * p_szHeader, String const & p_strMessage, SceneFileContextPtr const & p_pContext )
		{
			String l_strReturn( p_szHeader );
			l_strReturn << static_cast< unsigned long long >( p_pContext ? p_pContext->m_ullLine : 0 );
			l_strReturn += " / ";
			l_strReturn += p_strMessage;
			return l_strReturn;
		}

		//! The name messages give a directive: "<keyword>" at the root, "<section::keyword>" elsewhere.
		String DirectiveName( uint32_t p_uiSection, String const & p_strKeyword )
		{
			String l_strSection = SceneFileContext::GetSectionName( p_uiSection );
			return l_strSection.empty() ? p_strKeyword : l_strSection + "::" + p_strKeyword;
		}
	}

	std::recursive_mutex SceneFileParser::sm_mutex;

	SceneFileParser::SceneFileParser( SceneManager * p_pSceneManager )
		: m_pContext( std::make_shared< SceneFileContext >( p_pSceneManager ) )
	{
		_registerSceneDirectives();
		_registerGeometryDirectives();
		_registerMaterialDirectives();
		_registerShaderDirectives();
		_registerOverlayDirectives();
	}

	SceneFileParser::~SceneFileParser()
	{
	}

	bool SceneFileParser::ParseFile( File & p_file, std::shared_ptr< SceneNode > p_pNode )
	{
		bool l_bReturn = false;

		std::error_code l_error;

		// A file open only for writing is "ok" but gives no line; a folder opens but holds no script.
		if ( std::filesystem::is_directory( std::filesystem::path( std::string( p_file.GetPath() ) ), l_error ) )
		{
			Logger::LogError( String( "SceneFileParser : Can't parse [" ) + p_file.GetPath() + "] - it is a folder", false );
		}
		else if ( p_file.IsOk() && ( p_file.GetMode() & File::eRead ) != 0 )
		{
			std::scoped_lock l_lock( sm_mutex );

			try
			{
				l_bReturn = _parse( p_file, p_pNode );
			}
			catch ( std::exception const & p_exc )
			{
				Logger::LogError( String( "SceneFileParser : Parsing of [" ) + p_file.GetFileName() + "] stopped : " + p_exc.what(), false );
			}
			catch ( ... )
			{
				Logger::LogError( String( "SceneFileParser : Parsing of [" ) + p_file.GetFileName() + "] stopped", false );
			}

			m_pContext->Release();
		}

		return l_bReturn;
	}

	bool SceneFileParser::ParseFile( String const & p_strPath, std::shared_ptr< SceneNode > p_pNode )
	{
		File l_file( Path( p_strPath ), File::eRead, File::ePlain );
		return ParseFile( l_file, p_pNode );
	}

	void SceneFileParser::ParseError( String const & p_strMessage, SceneFileContextPtr const & p_pContext )
	{
		Logger::LogMessage( LineMessage( "Error Line #", p_strMessage, p_pContext ) );
	}

	void SceneFileParser::ParseWarning( String const & p_strMessage, SceneFileContextPtr const & p_pContext )
	{
		Logger::LogMessage( LineMessage( "Warning Line #", p_strMessage, p_pContext ) );
	}

	void SceneFileParser::_addParser( uint32_t p_uiSection, String const & p_strKeyword, ParserFunction p_pfnParser )
	{
		if ( p_uiSection < m_tables.size() && p_pfnParser )
		{
			m_tables[p_uiSection][p_strKeyword] = p_pfnParser;
		}
	}

	bool SceneFileParser::_delegateParser( String & )
	{
		return false;
	}

	bool SceneFileParser::_parseScriptLine( String & p_strLine )
	{
		bool l_bReturn = false;
		uint32_t l_uiSection = m_pContext->m_eSection;

		if ( l_uiSection < m_tables.size() )
		{
			l_bReturn = _invokeParser( p_strLine, m_tables[l_uiSection] );
		}
		else
		{
			l_bReturn = _delegateParser( p_strLine );
		}

		return l_bReturn;
	}

	bool SceneFileParser::_invokeParser( String & p_strLine, AttributeParserMap const & p_parsers )
	{
		bool l_bReturn = false;
		// The keyword runs to the first blank; the parameters are the rest, trimmed.
		std::size_t l_uiEnd = p_strLine.find_first_of( " \t" );
		String l_strKeyword( p_strLine.substr( 0, l_uiEnd ) );
		String l_strParams;

		if ( l_uiEnd != String::npos )
		{
			l_strParams = p_strLine.substr( l_uiEnd );
			TrimBlanks( l_strParams );
		}

		AttributeParserMap::const_iterator l_it = p_parsers.find( l_strKeyword );

		if ( l_it == p_parsers.end() )
		{
			// The line is script text: it never becomes a format.
			String l_strWarning( "Parser not found @ line #" );
			l_strWarning << static_cast< unsigned long long >( m_pContext->m_ullLine );
			l_strWarning += " : ";
			l_strWarning += p_strLine;
			CutText( l_strWarning, cuMaxWarningLength );
			Logger::LogWarning( l_strWarning );
		}
		else
		{
			uint32_t l_uiSection = m_pContext->m_eSection;
			String l_strError;

			try
			{
				l_bReturn = l_it->second( l_strParams, m_pContext );
			}
			catch ( std::exception const & p_exc )
			{
				l_strError = p_exc.what();
			}
			catch ( bool )
			{
				l_strError = "engine error";
			}
			catch ( ... )
			{
				l_strError = "unknown exception";
			}

			if ( !l_strError.empty() )
			{
				// A directive that failed opens nothing and leaves the section as it was.
				m_pContext->m_eSection = l_uiSection;
				l_bReturn = false;
				ParseError( "Directive <" + DirectiveName( l_uiSection, l_strKeyword ) + "> : " + l_strError, m_pContext );
			}
		}

		return l_bReturn;
	}

	bool SceneFileParser::_parse( File & p_file, std::shared_ptr< SceneNode > p_pNode )
	{
		SceneManager * l_pManager = m_pContext->m_pSceneManager;
		m_pContext->Initialise( p_pNode );
		m_pContext->m_pFile = &p_file;

		ScenePtr l_pScene;
		ScenePtr l_pMainScene;

		if ( l_pManager )
		{
			l_pScene = l_pManager->GetElementByName( cuTemporarySceneName );
			l_pMainScene = l_pManager->GetElementByName( cuMainSceneName );
		}

		// The registered temporary scene is empty after its merge and is reused; one that still holds an
		// earlier script's objects (no merge took place) is left alone.
		if ( !l_pScene || !IsEmpty( *l_pScene ) )
		{
			ScenePtr l_pNewScene( new Scene( l_pManager, cuTemporarySceneName ) );

			if ( !l_pScene && l_pManager )
			{
				l_pManager->AddElement( l_pNewScene );
			}

			l_pScene = l_pNewScene;
		}

		// The merge copies the temporary scene's ambient light: a script without ambient_light keeps the main one.
		l_pScene->SetAmbientLight( l_pMainScene ? l_pMainScene->GetAmbientLight() : Trivet::Math::Colour() );
		m_pContext->m_pScene = l_pScene;
		// A node of another scene may be drawn meanwhile: the script's root nodes and objects are built on a
		// staging node of the temporary scene, hung on no tree, and moved onto the node at the end.
		std::shared_ptr< SceneNode > l_pStaging;

		if ( p_pNode && p_pNode->GetScene() != l_pScene.get() )
		{
			l_pStaging = std::make_shared< SceneNode >( l_pScene.get(), String() );
			m_pContext->m_pParentNode = l_pStaging;
		}

		String l_strFileName = p_file.GetFileName();
		Logger::LogMessage( "SceneFileParser : Parsing scene file [" + l_strFileName + "]" );
		_readLines( p_file );

		if ( m_pContext->m_eSection != SceneFileContext::eSECTION_ROOT )
		{
			ParseError( "Parsing Error : ParseScript -> unexpected end of file", m_pContext );
			_closeOpenSections();
		}

		Logger::LogMessage( "SceneFileParser : Finished parsing script [" + l_strFileName + "]" );

		if ( l_pStaging )
		{
			m_pContext->m_pParentNode = p_pNode;
			_moveStaged( *l_pStaging, *p_pNode );
		}

		return _merge( l_strFileName );
	}

	void SceneFileParser::_moveStaged( SceneNode & p_staging, SceneNode & p_node )
	{
		// Under the locks of every scene involved, which the render thread takes to draw: it sees the node
		// without the script's objects, or with all of them.
		ScenesLock l_lock( p_staging.GetScene(), p_node.GetScene(), m_pContext->m_pScene.get() );
		std::vector< SceneNode * > l_arrayChildren;
		std::vector< MovableObject * > l_arrayObjects;

		for ( SceneNode::SceneNodeStrMap::value_type const & l_pair : p_staging.GetChilds() )
		{
			l_arrayChildren.push_back( l_pair.second );
		}

		for ( SceneNode::MovableObjectStrMap::value_type const & l_pair : p_staging.GetAttachedObjects() )
		{
			l_arrayObjects.push_back( l_pair.second );
		}

		for ( SceneNode * l_pChild : l_arrayChildren )
		{
			l_pChild->AttachTo( &p_node );
		}

		for ( MovableObject * l_pObject : l_arrayObjects )
		{
			p_node.AttachObject( l_pObject );
		}
	}

	void SceneFileParser::_readLines( File & p_file )
	{
		SceneFileLineReader l_reader( p_file );
		String l_strLine;
		bool l_bBracePending = false;
		bool l_bReread = false;
		bool l_bComment = false;
		int l_iRereads = 0;
		m_pContext->m_eSection = SceneFileContext::eSECTION_ROOT;
		m_pContext->m_ullLine = 0;
		m_pContext->m_strName.clear();

		while ( l_bReread || l_reader.Next( l_strLine ) )
		{
			if ( l_bReread )
			{
				l_bReread = false;
			}
			else
			{
				++m_pContext->m_ullLine;
				l_iRereads = 0;
				TrimBlanks( l_strLine );
			}

			if ( l_strLine.empty() || StartsWith( l_strLine, "//" ) )
			{
				// Nothing to do.
			}
			else if ( l_bComment )
			{
				l_bComment = !StartsWith( l_strLine, "*/" );
			}
			else if ( StartsWith( l_strLine, "/*" ) )
			{
				// Whatever follows on the line, the comment lasts until a line that begins with "*/".
				l_bComment = true;
			}
			else if ( !l_bBracePending )
			{
				l_bBracePending = _parseScriptLine( l_strLine );
			}
			else if ( l_strLine == "{" )
			{
				l_bBracePending = false;
			}
			else
			{
				// The section just opened has no brace: it closes at once and the line belongs to its parent.
				String l_strClose( "}" );
				l_bBracePending = _parseScriptLine( l_strClose );
				l_bReread = ++l_iRereads <= cuMaxRereads;
			}
		}
	}

	void SceneFileParser::_closeOpenSections()
	{
		int l_iSteps = 0;
		bool l_bClosing = true;

		while ( l_bClosing && m_pContext->m_eSection != SceneFileContext::eSECTION_ROOT && l_iSteps++ < cuMaxClosingSteps )
		{
			uint32_t l_uiSection = m_pContext->m_eSection;
			String l_strClose( "}" );
			_parseScriptLine( l_strClose );
			l_bClosing = m_pContext->m_eSection != l_uiSection;
		}
	}

	bool SceneFileParser::_merge( String const & p_strFileName )
	{
		bool l_bReturn = false;
		SceneManager * l_pManager = m_pContext->m_pSceneManager;
		ScenePtr l_pScene = m_pContext->m_pScene;
		ScenePtr l_pMainScene = l_pManager ? l_pManager->GetElementByName( cuMainSceneName ) : ScenePtr();

		if ( l_pMainScene && l_pMainScene != l_pScene )
		{
			l_pMainScene->Merge( l_pScene );
			l_bReturn = true;
		}
		else
		{
			Logger::LogError( String( "SceneFileParser : Can't merge script [" ) + p_strFileName + "] - MainScene does not exist", false );
		}

		return l_bReturn;
	}

	bool Parser_RootSceneName( String &, SceneFileContextPtr )
	{
		return false;
	}
}
