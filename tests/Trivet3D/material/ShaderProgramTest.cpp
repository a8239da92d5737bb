#include "FakeRenderSystem.h"

#include "Trivet3D/material/CgOneFrameVariable.h"
#include "Trivet3D/material/CgPointFrameVariable.h"
#include "Trivet3D/material/OneFrameVariable.h"
#include "Trivet3D/material/PointFrameVariable.h"

#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using Trivet3D::CgFrameVariable;
using Trivet3D::CgOneFrameVariable;
using Trivet3D::CgPointFrameVariable;
using Trivet3D::CgShaderObjectPtr;
using Trivet3D::eFragmentShader;
using Trivet3D::eGeometryShader;
using Trivet3D::eSHADER_PROGRAM_TYPE;
using Trivet3D::eVertexShader;
using Trivet3D::FrameVariable;
using Trivet3D::GlslShaderObject;
using Trivet3D::GlslShaderObjectPtr;
using Trivet3D::GlslShaderProgram;
using Trivet3D::OneFrameVariable;
using Trivet3D::PointFrameVariable;
using Trivet3D::RenderSystem;
using Trivet3D::ShaderProgramBase;
using namespace TrivetTest;

namespace
{
	std::string const cuCompileError = "***ERROR*** ShaderProgram :: LoadfromMemory - ***COMPILER ERROR";
	std::string const cuLinkError = "***ERROR*** ShaderProgram :: LoadfromMemory - **LINKER ERROR";
	std::string const cuLinked = "ShaderProgram :: LoadfromMemory - ***Program Linked successfully";

	//! A fake render system (with or without geometry shaders), a clean script and journal, a log capture.
	class ShaderProgram : public ::testing::Test
	{
	protected:
		void SetUp()override
		{
			FakeScript::Get().Reset();
			FakeJournal::Get().Take();
		}

		void TearDown()override
		{
			FakeScript::Get().Reset();
		}

		void UseRenderSystem( bool p_bGeometry )
		{
			m_pRenderSystem.reset();
			m_pRenderSystem = std::make_unique< FakeRenderSystem >( p_bGeometry );
		}

		std::shared_ptr< FakeGlslShaderProgram > NewProgram()
		{
			return std::make_shared< FakeGlslShaderProgram >( "", "", "" );
		}

		std::size_t CountLog( std::string const & p_strMessage )const
		{
			std::vector< std::string > l_messages = m_log.Messages();
			return std::size_t( std::count( l_messages.begin(), l_messages.end(), p_strMessage ) );
		}

		//! The compile and link calls of the journal, emptied.
		static std::vector< std::string > TakeBuildCalls()
		{
			std::vector< std::string > l_arrayReturn;

			for ( std::string const & l_strCall : FakeJournal::Get().Take() )
			{
				if ( l_strCall.rfind( "Compile", 0 ) == 0 || l_strCall == "Link" )
				{
					l_arrayReturn.push_back( l_strCall );
				}
			}

			return l_arrayReturn;
		}

		LogCapture m_log;
		TempFolder m_folder;
		std::unique_ptr< FakeRenderSystem > m_pRenderSystem;
	};
}

TEST_F( ShaderProgram, InitialiseBuildsOnceWhateverTheOutcome )
{
	struct Case
	{
		char const * m_szName;
		bool m_bSources[3];
		bool m_bCompile[3];
		bool m_bLink;
		std::vector< std::string > m_arrayCalls;
		bool m_bLinked;
		bool m_bError;
		std::string m_strLogLine;
	};
	std::vector< Case > const l_cases = {
		{ "all empty", { false, false, false }, { true, true, true }, true, { "Link" }, true, false, cuLinked },
		{ "vertex fails", { true, true, true }, { false, true, true }, true, { "Compile vertex" }, false, true, cuCompileError },
		{ "fragment fails", { true, true, true }, { true, false, true }, true, { "Compile vertex", "Compile fragment" }, false, true, cuCompileError },
		{ "link fails", { true, true, false }, { true, true, true }, false, { "Compile vertex", "Compile fragment", "Link" }, false, true, cuLinkError },
		{ "success", { true, true, true }, { true, true, true }, true, { "Compile vertex", "Compile fragment", "Compile geometry", "Link" }, true, false, cuLinked },
		{ "geometry only", { false, false, true }, { true, true, true }, true, { "Compile geometry", "Link" }, true, false, cuLinked },
	};
	UseRenderSystem( true );

	for ( Case const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_szName );
		m_log.Clear();
		std::shared_ptr< FakeGlslShaderProgram > l_pProgram = NewProgram();
		char const * const l_sources[3] = { "vertex source", "fragment source", "geometry source" };

		for ( int i = 0; i < 3; ++i )
		{
			FakeScript::Get().m_arrayCompile[i] = l_case.m_bCompile[i];

			if ( l_case.m_bSources[i] )
			{
				l_pProgram->GetProgram( eSHADER_PROGRAM_TYPE( i ) )->SetSource( l_sources[i] );
			}
		}

		FakeScript::Get().m_bLink = l_case.m_bLink;
		FakeJournal::Get().Take();

		// The pass calls it every frame: only the first call builds.
		for ( int i = 0; i < 5; ++i )
		{
			l_pProgram->Initialise();
		}

		EXPECT_EQ( TakeBuildCalls(), l_case.m_arrayCalls );
		EXPECT_EQ( l_pProgram->IsLinked(), l_case.m_bLinked );
		EXPECT_EQ( l_pProgram->HasError(), l_case.m_bError );
		EXPECT_EQ( m_log.Messages(), std::vector< std::string >{ l_case.m_strLogLine } );
		EXPECT_EQ( l_pProgram->UsesGeometryShader(), l_case.m_bSources[2] );
	}
}

TEST_F( ShaderProgram, AFailureStaysUntilAStageGetsANewSource )
{
	UseRenderSystem( false );
	std::shared_ptr< FakeGlslShaderProgram > l_pProgram = NewProgram();
	l_pProgram->SetVertexText( "broken" );
	l_pProgram->SetFragmentText( "fine" );
	FakeScript::Get().m_arrayCompile[eVertexShader] = false;
	l_pProgram->Initialise();
	l_pProgram->Initialise();
	EXPECT_TRUE( l_pProgram->HasError() );
	EXPECT_TRUE( l_pProgram->GetVertexProgram()->HasError() );
	EXPECT_EQ( CountLog( cuCompileError ), 1u );

	// The compiler would now accept it, but nothing changed: still no new attempt.
	FakeScript::Get().m_arrayCompile[eVertexShader] = true;
	FakeJournal::Get().Take();
	l_pProgram->Initialise();
	EXPECT_TRUE( TakeBuildCalls().empty() );

	l_pProgram->SetVertexText( "mended" );
	EXPECT_FALSE( l_pProgram->HasError() );
	EXPECT_FALSE( l_pProgram->GetVertexProgram()->HasError() );
	l_pProgram->Initialise();
	EXPECT_EQ( TakeBuildCalls(), ( std::vector< std::string >{ "Compile vertex", "Compile fragment", "Link" } ) );
	EXPECT_TRUE( l_pProgram->IsLinked() );
	EXPECT_EQ( CountLog( cuLinked ), 1u );

	// A source given to the stage itself also makes the program build again.
	FakeScript::Get().m_bLink = false;
	l_pProgram->GetFragmentProgram()->SetSource( "other" );
	EXPECT_FALSE( l_pProgram->IsLinked() );
	l_pProgram->Initialise();
	l_pProgram->Initialise();
	EXPECT_EQ( TakeBuildCalls(), ( std::vector< std::string >{ "Compile vertex", "Compile fragment", "Link" } ) );
	EXPECT_EQ( CountLog( cuLinkError ), 1u );
	EXPECT_TRUE( l_pProgram->HasError() );
}

TEST_F( ShaderProgram, FileAndTextSetters )
{
	UseRenderSystem( false );
	std::string const l_strVertex = m_folder.Write( "shader.vert", "void main()\n{\n}\n" );
	std::string const l_strFragment = m_folder.Write( "shader.frag", "uniform vec4 colour;\r\nvoid main()\r\n{\r\n}\r\n" );
	std::string const l_strEmpty = m_folder.Write( "empty.frag", "" );
	std::shared_ptr< FakeGlslShaderProgram > l_pProgram = NewProgram();

	EXPECT_TRUE( l_pProgram->SetFragmentFile( l_strFragment ) );
	EXPECT_EQ( l_pProgram->GetFragmentProgram()->GetFile(), l_strFragment );
	EXPECT_NE( l_pProgram->GetFragmentProgram()->GetSource().find( "uniform vec4 colour;" ), std::string::npos );
	EXPECT_EQ( l_pProgram->GetFragmentProgram()->GetSource().find( '\r' ), std::string::npos );
	EXPECT_TRUE( l_pProgram->GetVertexProgram()->GetSource().empty() );

	EXPECT_TRUE( l_pProgram->SetVertexFile( l_strVertex ) );
	EXPECT_EQ( l_pProgram->GetVertexProgram()->GetSource(), "void main()\n{\n}\n" );
	l_pProgram->SetVertexText( "void main(){}" );
	EXPECT_TRUE( l_pProgram->GetVertexProgram()->GetFile().empty() );
	EXPECT_EQ( l_pProgram->GetVertexProgram()->GetSource(), "void main(){}" );

	// An empty file is no error: the stage is simply left without source.
	m_log.Clear();
	EXPECT_TRUE( l_pProgram->SetFragmentFile( l_strEmpty ) );
	EXPECT_TRUE( l_pProgram->GetFragmentProgram()->GetSource().empty() );
	EXPECT_TRUE( l_pProgram->GetFragmentProgram()->GetFile().empty() );
	EXPECT_TRUE( m_log.Messages().empty() );
}

TEST_F( ShaderProgram, UnreadableFilesAreLoggedNotThrown )
{
	UseRenderSystem( false );
	std::string const l_strMissing = m_folder.File( "missing.vert" );
	std::shared_ptr< FakeGlslShaderProgram > l_pProgram = NewProgram();
	l_pProgram->SetVertexText( "old source" );

	bool l_bResult = true;
	EXPECT_NO_THROW( l_bResult = l_pProgram->SetVertexFile( l_strMissing ) );
	EXPECT_FALSE( l_bResult );
	EXPECT_TRUE( l_pProgram->GetVertexProgram()->GetSource().empty() );
	EXPECT_EQ( m_log.Messages(), std::vector< std::string >{ "***ERROR*** ShaderObjectBase :: SetFile - Impossible de charger le fichier " + l_strMissing } );

	m_log.Clear();
	std::filesystem::create_directory( m_folder.File( "folder.frag" ) );
	EXPECT_NO_THROW( l_bResult = l_pProgram->GetFragmentProgram()->SetFile( m_folder.File( "folder.frag" ) ) );
	EXPECT_FALSE( l_bResult );
	EXPECT_EQ( m_log.Messages().size(), 1u );

	// The file-taking factory reports the missing file the same way and still gives a program.
	m_log.Clear();
	std::shared_ptr< GlslShaderProgram > l_pFromFiles;
	EXPECT_NO_THROW( l_pFromFiles = RenderSystem::CreateGlslShaderProgram( l_strMissing, "", "" ) );
	ASSERT_TRUE( l_pFromFiles );
	EXPECT_TRUE( l_pFromFiles->GetVertexProgram()->GetSource().empty() );
	EXPECT_EQ( m_log.Messages().size(), 1u );
}

TEST_F( ShaderProgram, GeometryStageNeedsGeometryShaderSupport )
{
	std::string const l_strGeometry = m_folder.Write( "shader.geom", "geometry\n" );
	UseRenderSystem( false );
	{
		std::shared_ptr< FakeGlslShaderProgram > l_pProgram = std::make_shared< FakeGlslShaderProgram >( "", "", l_strGeometry );
		EXPECT_TRUE( l_pProgram->GetVertexProgram() );
		EXPECT_TRUE( l_pProgram->GetFragmentProgram() );
		EXPECT_FALSE( l_pProgram->GetGeometryProgram() );
		EXPECT_FALSE( l_pProgram->SetGeometryFile( l_strGeometry ) );
		l_pProgram->SetGeometryText( "geometry" );
		EXPECT_FALSE( l_pProgram->GetGeometryProgram() );
		l_pProgram->Initialise();
		EXPECT_FALSE( l_pProgram->UsesGeometryShader() );
	}

	UseRenderSystem( true );
	std::shared_ptr< FakeHlslShaderProgram > l_pProgram = std::make_shared< FakeHlslShaderProgram >( "", "", l_strGeometry );
	ASSERT_TRUE( l_pProgram->GetGeometryProgram() );
	EXPECT_EQ( l_pProgram->GetGeometryProgram()->GetSource(), "geometry\n" );
	EXPECT_EQ( l_pProgram->GetGeometryProgram()->GetParent(), l_pProgram.get() );
	EXPECT_EQ( l_pProgram->GetType(), ShaderProgramBase::eHlslShader );
	l_pProgram->Initialise();
	EXPECT_TRUE( l_pProgram->UsesGeometryShader() );

	// The type-only constructor gives no stage at all.
	FakeGlslShaderProgram l_empty;
	EXPECT_FALSE( l_empty.GetVertexProgram() );
	EXPECT_FALSE( l_empty.SetVertexFile( l_strGeometry ) );
}

TEST_F( ShaderProgram, VariablesKeepTheFirstOfANameAndCleanupEmptiesTheProgramOnly )
{
	UseRenderSystem( false );
	std::shared_ptr< FakeGlslShaderProgram > l_pProgram = NewProgram();
	std::shared_ptr< FrameVariable > l_pFirst = std::make_shared< OneFrameVariable< float > >( 1 );
	std::shared_ptr< FrameVariable > l_pSecond = std::make_shared< PointFrameVariable< float, 3 > >( 1 );
	std::shared_ptr< FrameVariable > l_pOther = std::make_shared< OneFrameVariable< int > >( 1 );
	l_pFirst->SetName( "u_value" );
	l_pSecond->SetName( "u_value" );
	l_pOther->SetName( "u_other" );

	l_pProgram->AddFrameVariable( l_pFirst, eVertexShader );
	l_pProgram->AddFrameVariable( l_pSecond, l_pProgram->GetVertexProgram() );
	l_pProgram->AddFrameVariable( l_pOther, eFragmentShader );
	l_pProgram->AddFrameVariable( std::shared_ptr< FrameVariable >(), eFragmentShader );

	Trivet3D::ShaderProgram< GlslShaderObject >::FrameVariablePtrStrMap l_mapProgram = l_pProgram->GetFrameVariables();
	ASSERT_EQ( l_mapProgram.size(), 2u );
	EXPECT_EQ( l_mapProgram["u_value"], l_pFirst );
	EXPECT_EQ( l_pProgram->GetVertexProgram()->GetFrameVariables().size(), 1u );
	EXPECT_EQ( l_pProgram->GetVertexProgram()->GetFrameVariables().at( "u_value" ), l_pFirst );
	EXPECT_EQ( l_pProgram->GetFragmentProgram()->GetFrameVariables().at( "u_other" ), l_pOther );

	l_pProgram->Cleanup();
	EXPECT_TRUE( l_pProgram->GetFrameVariables().empty() );
	EXPECT_EQ( l_pProgram->GetVertexProgram()->GetFrameVariables().size(), 1u );
	EXPECT_EQ( l_pProgram->GetFragmentProgram()->GetFrameVariables().size(), 1u );

	// Without stages a variable reaches the program's registry only.
	FakeGlslShaderProgram l_empty;
	l_empty.AddFrameVariable( l_pOther, eVertexShader );
	EXPECT_EQ( l_empty.GetFrameVariables().size(), 1u );
}

TEST_F( ShaderProgram, CgCompileGivesItsProgramToTheStageVariables )
{
	UseRenderSystem( false );
	std::shared_ptr< FakeCgShaderProgram > l_pProgram = std::make_shared< FakeCgShaderProgram >( "", "", "" );
	EXPECT_EQ( l_pProgram->GetContext(), nullptr );
	EXPECT_EQ( l_pProgram->GetType(), ShaderProgramBase::eCgShader );
	CgShaderObjectPtr l_pVertex = l_pProgram->GetVertexProgram();
	ASSERT_TRUE( l_pVertex );
	EXPECT_EQ( l_pVertex->GetProfile(), CG_PROFILE_UNKNOWN );
	EXPECT_EQ( int( l_pVertex->GetProfile() ), 6145 );
	EXPECT_EQ( l_pVertex->GetProgram(), nullptr );

	CGprogram const l_cgStale = reinterpret_cast< CGprogram >( 0x10 );
	std::shared_ptr< CgFrameVariable > l_pA = std::make_shared< CgOneFrameVariable< float > >( l_cgStale, 1 );
	std::shared_ptr< CgFrameVariable > l_pB = std::make_shared< CgPointFrameVariable< double, 2 > >( l_cgStale, 1 );
	l_pA->SetName( "a" );
	l_pB->SetName( "b" );
	l_pProgram->AddFrameVariable( l_pA, eVertexShader );
	l_pProgram->AddFrameVariable( l_pB, eVertexShader );

	// Even a null handle is handed on.
	EXPECT_TRUE( l_pVertex->CgShaderObject::Compile() );
	EXPECT_EQ( l_pA->GetProgram(), nullptr );
	EXPECT_EQ( l_pB->GetProgram(), nullptr );

	FakeCgShaderObject::sm_cgNextProgram = reinterpret_cast< CGprogram >( 0x2000 );
	l_pVertex->SetSource( "cg source" );
	l_pProgram->Initialise();
	FakeCgShaderObject::sm_cgNextProgram = nullptr;
	EXPECT_TRUE( l_pProgram->IsLinked() );
	EXPECT_EQ( l_pA->GetProgram(), reinterpret_cast< CGprogram >( 0x2000 ) );
	EXPECT_EQ( l_pB->GetProgram(), reinterpret_cast< CGprogram >( 0x2000 ) );
}

TEST_F( ShaderProgram, StagesOutlivingTheirProgramForgetIt )
{
	UseRenderSystem( false );
	GlslShaderObjectPtr l_pVertex;
	{
		std::shared_ptr< FakeGlslShaderProgram > l_pProgram = NewProgram();
		l_pVertex = l_pProgram->GetVertexProgram();
		EXPECT_EQ( l_pVertex->GetParent(), l_pProgram.get() );
	}

	EXPECT_EQ( l_pVertex->GetParent(), nullptr );
	l_pVertex->SetSource( "still usable" );
	EXPECT_EQ( l_pVertex->GetSource(), "still usable" );
}
