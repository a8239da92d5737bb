/*
 * Checks how shader programs and their stages are built, fail, are rebuilt, take sources and
 * files, and hold frame variables, with a recording back-end doing the compiling and linking. The
 * fixture starts that back-end before each test; through its log a test chooses the compile and
 * link results and reads back the calls in order, while a second capture gives the engine's
 * messages. Programs come from the RenderSystem factories, receive their sources, and are built by
 * Initialise, which keeps the outcome until a source changes.
 */
#include "MaterialTestHelpers.h"

#include "Trivet3D/material/CgOneFrameVariable.h"
#include "Trivet3D/material/CgPointFrameVariable.h"
#include "Trivet3D/material/CgShaderProgram.h"
#include "Trivet3D/material/GlslShaderProgram.h"
#include "Trivet3D/material/HlslShaderProgram.h"
#include "Trivet3D/material/OneFrameVariable.h"
#include "Trivet3D/material/PointFrameVariable.h"

#include "support/LogCapture.h"
#include "support/RecordingBackend.h"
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
using Trivet3D::CgShaderProgram;
using Trivet3D::eFragmentShader;
using Trivet3D::eGeometryShader;
using Trivet3D::eSHADER_PROGRAM_TYPE;
using Trivet3D::eVertexShader;
using Trivet3D::FrameVariable;
using Trivet3D::GlslShaderObject;
using Trivet3D::GlslShaderObjectPtr;
using Trivet3D::GlslShaderProgram;
using Trivet3D::HlslShaderProgram;
using Trivet3D::OneFrameVariable;
using Trivet3D::PointFrameVariable;
using Trivet3D::RenderSystem;
using Trivet3D::ShaderProgramBase;
using namespace TrivetTest;

namespace
{
	// These three texts are compared as whole messages, so they must match what the engine logs
	// character for character.
	std::string const cuCompileError = "***ERROR*** ShaderProgram :: LoadfromMemory - ***COMPILER ERROR";
	std::string const cuLinkError = "***ERROR*** ShaderProgram :: LoadfromMemory - **LINKER ERROR";
	std::string const cuLinked = "ShaderProgram :: LoadfromMemory - ***Program Linked successfully";

	//! A program built with the language-only constructor, which no factory uses: it has no stage at all.
	class StagelessProgram : public GlslShaderProgram
	{
	public:
		bool Link()override { return true; }
		void Begin()override {}
		void ApplyAllVariables()override {}
		void End()override {}
	};

	//! The recording back-end giving programs (every compile and link succeeding until a test says
	//! otherwise), without geometry shaders unless a test asks, and a log capture.
	class ShaderProgram : public ::testing::Test
	{
	protected:
		void SetUp()override
		{
			// The root comes first, since Log() reaches through it. The capture is cleared last,
			// so nothing logged during set-up counts in a test that compares the full message
			// list.
			m_pRecording = std::make_unique< RecordingRoot >();
			Log().SetShaderPrograms( true );
			m_log.Clear();
		}

		void TearDown()override
		{
			// Ends the root while m_log and m_folder still exist; program pointers local to the
			// test body are already gone by then.
			m_pRecording.reset();
		}

		RecordingLog & Log() { return m_pRecording->Log(); }

		void UseGeometryShaders( bool p_bGeometry )
		{
			// Call this before creating a program: the geometry stage is made, or left out, at
			// creation and not at build time.
			m_pRecording->SetGeometryShaders( p_bGeometry );
		}

		std::shared_ptr< GlslShaderProgram > NewProgram()
		{
			std::shared_ptr< GlslShaderProgram > l_pReturn = RenderSystem::CreateGlslShaderProgram( "", "", "" );
			// A fatal ASSERT cannot be used in a function that returns a value, so the callers
			// repeat the check with ASSERT_TRUE before using the pointer.
			EXPECT_TRUE( l_pReturn );
			return l_pReturn;
		}

		std::size_t CountLog( std::string const & p_strMessage )const
		{
			std::vector< std::string > l_messages = m_log.Messages();
			// Counts messages equal to the whole text; one that merely contains it is not counted.
			return std::size_t( std::count( l_messages.begin(), l_messages.end(), p_strMessage ) );
		}

		//! The compile and link calls of the back-end's log, which is emptied.
		std::vector< std::string > TakeBuildCalls()
		{
			std::vector< std::string > l_arrayReturn;

			for ( std::string const & l_strCall : Log().Calls() )
			{
				// Searching backwards from position 0 can match only at the start, so this is a
				// prefix test: "ShaderObject::Compile vertex" is kept,
				// "ShaderObject::CreateProgram vertex" is not.
				if ( l_strCall.rfind( "ShaderObject::Compile ", 0 ) == 0 || l_strCall == "ShaderProgram::Link" )
				{
					l_arrayReturn.push_back( l_strCall );
				}
			}

			// Emptying the log means that the next call reports only builds made after this one.
			Log().Clear();
			return l_arrayReturn;
		}

		LogCapture m_log;
		std::unique_ptr< RecordingRoot > m_pRecording;
		TempFolder m_folder;
	};
}

TEST_F( ShaderProgram, InitialiseBuildsOnceWhateverTheOutcome )
{
	struct Case
	{
		char const * m_szName;
		// Both arrays are indexed by eSHADER_PROGRAM_TYPE: 0 is vertex, 1 fragment and 2 geometry.
		bool m_bSources[3];
		bool m_bCompile[3];
		bool m_bLink;
		std::vector< std::string > m_arrayCalls;
		bool m_bLinked;
		bool m_bError;
		std::string m_strLogLine;
	};
	// The rows pin the build order and where it stops. A stage without source is not compiled, and
	// a failed compile ends the build: in "fragment fails", vertex and fragment are compiled, then
	// neither geometry nor the link is reached. With no source at all the link is still made and
	// succeeds.
	std::vector< Case > const l_cases = {
		{ "all empty", { false, false, false }, { true, true, true }, true, { "ShaderProgram::Link" }, true, false, cuLinked },
		{ "vertex fails", { true, true, true }, { false, true, true }, true, { "ShaderObject::Compile vertex" }, false, true, cuCompileError },
		{ "fragment fails", { true, true, true }, { true, false, true }, true, { "ShaderObject::Compile vertex", "ShaderObject::Compile fragment" }, false, true, cuCompileError },
		{ "link fails", { true, true, false }, { true, true, true }, false, { "ShaderObject::Compile vertex", "ShaderObject::Compile fragment", "ShaderProgram::Link" }, false, true, cuLinkError },
		{ "success", { true, true, true }, { true, true, true }, true, { "ShaderObject::Compile vertex", "ShaderObject::Compile fragment", "ShaderObject::Compile geometry", "ShaderProgram::Link" }, true, false, cuLinked },
		{ "geometry only", { false, false, true }, { true, true, true }, true, { "ShaderObject::Compile geometry", "ShaderProgram::Link" }, true, false, cuLinked },
	};
	// Needed before any program is created: without a geometry stage, GetProgram( 2 ) would give
	// no object to set a source on.
	UseGeometryShaders( true );

	for ( Case const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_szName );
		m_log.Clear();
		std::shared_ptr< GlslShaderProgram > l_pProgram = NewProgram();
		ASSERT_TRUE( l_pProgram );
		char const * const l_sources[3] = { "vertex source", "fragment source", "geometry source" };

		for ( int i = 0; i < 3; ++i )
		{
			// Set for all three stages in each case, so a failure chosen by the previous row does
			// not carry over.
			Log().SetCompileResult( i, l_case.m_bCompile[i] );

			if ( l_case.m_bSources[i] )
			{
				l_pProgram->GetProgram( eSHADER_PROGRAM_TYPE( i ) )->SetSource( l_sources[i] );
			}
		}

		Log().SetLinkResult( l_case.m_bLink );
		Log().Clear();

		// The pass calls it every frame: only the first call builds.
		for ( int i = 0; i < 5; ++i )
		{
			l_pProgram->Initialise();
		}

		EXPECT_EQ( TakeBuildCalls(), l_case.m_arrayCalls );
		EXPECT_EQ( l_pProgram->IsLinked(), l_case.m_bLinked );
		EXPECT_EQ( l_pProgram->HasError(), l_case.m_bError );
		// Exactly one message after five calls: a failure is neither retried nor logged again, and
		// neither is a success.
		EXPECT_EQ( m_log.Messages(), std::vector< std::string >{ l_case.m_strLogLine } );
		// This follows the source and not the outcome: "vertex fails" expects true although its
		// geometry stage was never compiled.
		EXPECT_EQ( l_pProgram->UsesGeometryShader(), l_case.m_bSources[2] );
	}
}

TEST_F( ShaderProgram, TheBackEndCreatesThenCompilesEachStageAndReleasesThemAfterAFailure )
{
	// Removes the calls made during set-up, so the list below holds the creation calls alone.
	Log().Clear();
	std::shared_ptr< GlslShaderProgram > l_pProgram = NewProgram();
	ASSERT_TRUE( l_pProgram );
	// No geometry stage without geometry-shader support.
	EXPECT_EQ( Log().Calls(), ( std::vector< std::string >{ "Create GlslShaderProgram", "Create GlslVertexShader", "Create GlslFragmentShader" } ) );

	l_pProgram->SetVertexText( "vertex" );
	l_pProgram->SetFragmentText( "fragment" );
	Log().SetCompileResult( eFragmentShader, false );
	Log().Clear();
	l_pProgram->Initialise();
	// The full call list is compared, so it also shows that no link is tried after the fragment
	// stage fails, and that the vertex stage, which did compile, is released as well.
	EXPECT_EQ( Log().Calls(), ( std::vector< std::string >{
		"ShaderProgram::Initialise",
		// Whatever an earlier build left is released first.
		"ShaderProgram::Cleanup", "ShaderObject::DestroyProgram vertex", "ShaderObject::DestroyProgram fragment",
		"ShaderObject::CreateProgram vertex", "ShaderObject::Compile vertex",
		"ShaderObject::CreateProgram fragment", "ShaderObject::Compile fragment",
		"ShaderProgram::Cleanup", "ShaderObject::DestroyProgram vertex", "ShaderObject::DestroyProgram fragment" } ) );
	EXPECT_FALSE( l_pProgram->GetFragmentProgram()->IsCompiled() );
	// The error mark outlives the clean-up that follows the failure, and only the stage that
	// failed carries it.
	EXPECT_TRUE( l_pProgram->GetFragmentProgram()->HasError() );
	EXPECT_FALSE( l_pProgram->GetVertexProgram()->HasError() );
	EXPECT_FALSE( l_pProgram->IsLinked() );
}

TEST_F( ShaderProgram, AFailureStaysUntilAStageGetsANewSource )
{
	std::shared_ptr< GlslShaderProgram > l_pProgram = NewProgram();
	ASSERT_TRUE( l_pProgram );
	l_pProgram->SetVertexText( "broken" );
	l_pProgram->SetFragmentText( "fine" );
	Log().SetCompileResult( eVertexShader, false );
	l_pProgram->Initialise();
	// The second call is there for the count below: a repeated attempt would log the error twice.
	l_pProgram->Initialise();
	EXPECT_TRUE( l_pProgram->HasError() );
	EXPECT_TRUE( l_pProgram->GetVertexProgram()->HasError() );
	EXPECT_EQ( CountLog( cuCompileError ), 1u );

	// The compiler would now accept it, but nothing changed: still no new attempt.
	Log().SetCompileResult( eVertexShader, true );
	Log().Clear();
	l_pProgram->Initialise();
	EXPECT_TRUE( TakeBuildCalls().empty() );

	// New text clears the error on the stage and on the program at once, before any build.
	l_pProgram->SetVertexText( "mended" );
	EXPECT_FALSE( l_pProgram->HasError() );
	EXPECT_FALSE( l_pProgram->GetVertexProgram()->HasError() );
	l_pProgram->Initialise();
	// Only the vertex text changed, yet the fragment stage is compiled again too: a rebuild covers
	// each stage that has a source.
	EXPECT_EQ( TakeBuildCalls(), ( std::vector< std::string >{ "ShaderObject::Compile vertex", "ShaderObject::Compile fragment", "ShaderProgram::Link" } ) );
	EXPECT_TRUE( l_pProgram->IsLinked() );
	EXPECT_EQ( CountLog( cuLinked ), 1u );

	// A source given to the stage itself also makes the program build again.
	Log().SetLinkResult( false );
	l_pProgram->GetFragmentProgram()->SetSource( "other" );
	// Changing a stage's source withdraws the linked state immediately, not at the next
	// Initialise.
	EXPECT_FALSE( l_pProgram->IsLinked() );
	l_pProgram->Initialise();
	l_pProgram->Initialise();
	EXPECT_EQ( TakeBuildCalls(), ( std::vector< std::string >{ "ShaderObject::Compile vertex", "ShaderObject::Compile fragment", "ShaderProgram::Link" } ) );
	// The capture is not cleared during this test, so its counts run from the start: one compile
	// error, one successful link and now one link error after two calls.
	EXPECT_EQ( CountLog( cuLinkError ), 1u );
	EXPECT_TRUE( l_pProgram->HasError() );
}

TEST_F( ShaderProgram, FileAndTextSetters )
{
	std::string const l_strVertex = m_folder.Write( "shader.vert", "void main()\n{\n}\n" );
	// The lines end in "\r\n" and the last has no line end at all, so the comparison below also
	// shows that loading adds none. A backslash continues a macro only when the line end follows
	// it directly.
	std::string const l_strFragment = m_folder.Write( "shader.frag", "#define TINT( c ) \\\r\n\t( c * 0.5 )\r\nuniform vec4 colour;\r\nvoid main()\r\n{\r\n}" );
	std::string const l_strEmpty = m_folder.Write( "empty.frag", "" );
	std::shared_ptr< GlslShaderProgram > l_pProgram = NewProgram();
	ASSERT_TRUE( l_pProgram );

	EXPECT_TRUE( l_pProgram->SetFragmentFile( l_strFragment ) );
	EXPECT_EQ( l_pProgram->GetFragmentProgram()->GetFile(), l_strFragment );
	// Windows line ends stay one line each, so the macro's continuation holds.
	EXPECT_EQ( l_pProgram->GetFragmentProgram()->GetSource(), "#define TINT( c ) \\\n\t( c * 0.5 )\nuniform vec4 colour;\nvoid main()\n{\n}" );
	// Loading one stage's file leaves the other stage alone.
	EXPECT_TRUE( l_pProgram->GetVertexProgram()->GetSource().empty() );

	EXPECT_TRUE( l_pProgram->SetVertexFile( l_strVertex ) );
	EXPECT_EQ( l_pProgram->GetVertexProgram()->GetSource(), "void main()\n{\n}\n" );
	l_pProgram->SetVertexText( "void main(){}" );
	// Text given directly replaces the file's content and also drops the remembered file name.
	EXPECT_TRUE( l_pProgram->GetVertexProgram()->GetFile().empty() );
	EXPECT_EQ( l_pProgram->GetVertexProgram()->GetSource(), "void main(){}" );

	// An empty file is no error: the stage is simply left without source.
	m_log.Clear();
	// The fragment stage still holds the earlier shader here, so this shows that an empty file
	// replaces it. The call returns true, but the file name is not kept.
	EXPECT_TRUE( l_pProgram->SetFragmentFile( l_strEmpty ) );
	EXPECT_TRUE( l_pProgram->GetFragmentProgram()->GetSource().empty() );
	EXPECT_TRUE( l_pProgram->GetFragmentProgram()->GetFile().empty() );
	EXPECT_TRUE( m_log.Messages().empty() );
}

TEST_F( ShaderProgram, UnreadableFilesAreLoggedNotThrown )
{
	std::string const l_strMissing = m_folder.File( "missing.vert" );
	std::shared_ptr< GlslShaderProgram > l_pProgram = NewProgram();
	ASSERT_TRUE( l_pProgram );
	// Gives the stage something to lose: a failed load must empty it and not leave the old source
	// in use.
	l_pProgram->SetVertexText( "old source" );

	// Starts as true, so the false expected below can only come from the call.
	bool l_bResult = true;
	EXPECT_NO_THROW( l_bResult = l_pProgram->SetVertexFile( l_strMissing ) );
	EXPECT_FALSE( l_bResult );
	EXPECT_TRUE( l_pProgram->GetVertexProgram()->GetSource().empty() );
	// The path is part of the message, and a single entry means that the failure is reported once.
	EXPECT_EQ( m_log.Messages(), std::vector< std::string >{ "***ERROR*** ShaderObjectBase :: SetFile - Impossible de charger le fichier " + l_strMissing } );

	m_log.Clear();
	// A folder exists under its path but cannot be read as a file, which tests a different failure
	// from a missing one.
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
	{
		// Support is still off here, so the factory makes two stages and the geometry file has
		// nowhere to go.
		std::shared_ptr< GlslShaderProgram > l_pProgram = RenderSystem::CreateGlslShaderProgram( "", "", l_strGeometry );
		ASSERT_TRUE( l_pProgram );
		EXPECT_TRUE( l_pProgram->GetVertexProgram() );
		EXPECT_TRUE( l_pProgram->GetFragmentProgram() );
		EXPECT_FALSE( l_pProgram->GetGeometryProgram() );
		// The file does exist; the result is false because there is no stage to load it into.
		EXPECT_FALSE( l_pProgram->SetGeometryFile( l_strGeometry ) );
		// Text for an absent stage is ignored and does not create one.
		l_pProgram->SetGeometryText( "geometry" );
		EXPECT_FALSE( l_pProgram->GetGeometryProgram() );
		l_pProgram->Initialise();
		EXPECT_FALSE( l_pProgram->UsesGeometryShader() );
	}

	UseGeometryShaders( true );
	// With support on, the same file reaches the stage through the factory, this time for an HLSL
	// program.
	std::shared_ptr< HlslShaderProgram > l_pProgram = RenderSystem::CreateHlslShaderProgram( "", "", l_strGeometry );
	ASSERT_TRUE( l_pProgram );
	ASSERT_TRUE( l_pProgram->GetGeometryProgram() );
	EXPECT_EQ( l_pProgram->GetGeometryProgram()->GetSource(), "geometry\n" );
	EXPECT_EQ( l_pProgram->GetGeometryProgram()->GetParent(), l_pProgram.get() );
	EXPECT_EQ( l_pProgram->GetType(), ShaderProgramBase::eHlslShader );
	l_pProgram->Initialise();
	EXPECT_TRUE( l_pProgram->UsesGeometryShader() );

	// The type-only constructor gives no stage at all.
	StagelessProgram l_empty;
	EXPECT_FALSE( l_empty.GetVertexProgram() );
	// Here too the file is readable, so false means that the vertex stage is absent.
	EXPECT_FALSE( l_empty.SetVertexFile( l_strGeometry ) );
}

TEST_F( ShaderProgram, VariablesKeepTheFirstOfANameAndCleanupEmptiesTheProgramOnly )
{
	std::shared_ptr< GlslShaderProgram > l_pProgram = NewProgram();
	ASSERT_TRUE( l_pProgram );
	std::shared_ptr< FrameVariable > l_pFirst = std::make_shared< OneFrameVariable< float > >( 1 );
	// A different type under the same name as l_pFirst; comparing pointers later tells which of
	// the two was kept.
	std::shared_ptr< FrameVariable > l_pSecond = std::make_shared< PointFrameVariable< float, 3 > >( 1 );
	std::shared_ptr< FrameVariable > l_pOther = std::make_shared< OneFrameVariable< int > >( 1 );
	l_pFirst->SetName( "u_value" );
	l_pSecond->SetName( "u_value" );
	l_pOther->SetName( "u_other" );

	l_pProgram->AddFrameVariable( l_pFirst, eVertexShader );
	// This overload takes the stage itself and the others take its type. Since "u_value" is
	// already registered, l_pSecond is dropped by both the program and the stage.
	l_pProgram->AddFrameVariable( l_pSecond, l_pProgram->GetVertexProgram() );
	l_pProgram->AddFrameVariable( l_pOther, eFragmentShader );
	// A null variable is ignored: four calls leave two entries, "u_value" and "u_other".
	l_pProgram->AddFrameVariable( std::shared_ptr< FrameVariable >(), eFragmentShader );

	// Copied into a local map because operator[] is not const and would insert a null entry for an
	// unknown name; the size is therefore checked first.
	Trivet3D::ShaderProgram< GlslShaderObject >::FrameVariablePtrStrMap l_mapProgram = l_pProgram->GetFrameVariables();
	ASSERT_EQ( l_mapProgram.size(), 2u );
	EXPECT_EQ( l_mapProgram["u_value"], l_pFirst );
	EXPECT_EQ( l_pProgram->GetVertexProgram()->GetFrameVariables().size(), 1u );
	EXPECT_EQ( l_pProgram->GetVertexProgram()->GetFrameVariables().at( "u_value" ), l_pFirst );
	EXPECT_EQ( l_pProgram->GetFragmentProgram()->GetFrameVariables().at( "u_other" ), l_pOther );

	l_pProgram->Cleanup();
	EXPECT_TRUE( l_pProgram->GetFrameVariables().empty() );
	// The stages keep their own maps, so emptying the program's registry does not take their
	// variables away.
	EXPECT_EQ( l_pProgram->GetVertexProgram()->GetFrameVariables().size(), 1u );
	EXPECT_EQ( l_pProgram->GetFragmentProgram()->GetFrameVariables().size(), 1u );

	// Without stages a variable reaches the program's registry only.
	StagelessProgram l_empty;
	// The variable's stage type names a stage that does not exist here, and the program still
	// registers it.
	l_empty.AddFrameVariable( l_pOther, eVertexShader );
	EXPECT_EQ( l_empty.GetFrameVariables().size(), 1u );
}

TEST_F( ShaderProgram, CgCompileGivesItsProgramToTheStageVariables )
{
	std::shared_ptr< CgShaderProgram > l_pProgram = RenderSystem::CreateCgShaderProgram( "", "", "" );
	ASSERT_TRUE( l_pProgram );
	EXPECT_EQ( l_pProgram->GetContext(), nullptr );
	EXPECT_EQ( l_pProgram->GetType(), ShaderProgramBase::eCgShader );
	CgShaderObjectPtr l_pVertex = l_pProgram->GetVertexProgram();
	ASSERT_TRUE( l_pVertex );
	EXPECT_EQ( l_pVertex->GetProfile(), CG_PROFILE_UNKNOWN );
	// The number is checked as well as the name, so a changed definition of CG_PROFILE_UNKNOWN
	// would show.
	EXPECT_EQ( int( l_pVertex->GetProfile() ), 6145 );
	EXPECT_EQ( l_pVertex->GetProgram(), nullptr );

	// A recognisable non-null marker given to both variables, so that any handle set later can be
	// told from it.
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

	// The back-end's compile makes a handle and hands it on through the engine's part.
	l_pVertex->SetSource( "cg source" );
	l_pProgram->Initialise();
	EXPECT_TRUE( l_pProgram->IsLinked() );
	// Asserted before the comparisons below, since two null handles would also be equal.
	ASSERT_NE( l_pVertex->GetProgram(), nullptr );
	EXPECT_NE( l_pVertex->GetProgram(), l_cgStale );
	EXPECT_EQ( l_pA->GetProgram(), l_pVertex->GetProgram() );
	EXPECT_EQ( l_pB->GetProgram(), l_pVertex->GetProgram() );
}

TEST_F( ShaderProgram, StagesOutlivingTheirProgramForgetIt )
{
	// Held outside the program, so that the stage stays alive after its program is destroyed.
	GlslShaderObjectPtr l_pVertex;
	std::shared_ptr< GlslShaderProgram > l_pProgram = NewProgram();
	ASSERT_TRUE( l_pProgram );
	l_pVertex = l_pProgram->GetVertexProgram();
	EXPECT_EQ( l_pVertex->GetParent(), l_pProgram.get() );
	ReleaseProgram( l_pProgram );
	// Confirms that the program really was destroyed although one of its stages is still held.
	EXPECT_EQ( Log().Count( "ShaderProgram::~ShaderProgram" ), 1u );

	// GetParent gives a raw pointer, which would dangle if the dying program did not reset it in
	// its stages.
	EXPECT_EQ( l_pVertex->GetParent(), nullptr );
	// Setting a source must work without a parent program too.
	l_pVertex->SetSource( "still usable" );
	EXPECT_EQ( l_pVertex->GetSource(), "still usable" );
}
