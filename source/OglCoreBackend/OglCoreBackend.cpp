/*
 * Starts OpenGL 3 through GLEW, hands the engine its OpenGL 3 renderers, buffers and programs, and
 * keeps two built-in programs for passes that bring none. Initialise must succeed before a
 * built-in program can be built; each is then built on first request and kept until
 * _releasePrograms. Between BeginOverlaysRendering and EndOverlaysRendering a flag makes
 * GetBuiltinProgram answer the overlay program instead of the default one. Ambient light goes to
 * the light table and to the bound program, and a change of program makes the light renderers
 * start over.
 */
#include <GL/glew.h>

#include "OglCoreBackend/OglCoreBackend.h"

#include "OglCoreBackend/Gl3BuiltinShaders.h"
#include "OglCoreBackend/Gl3Context.h"
#include "OglCoreBackend/Gl3LightRenderer.h"
#include "OglCoreBackend/Gl3OverlayRenderer.h"
#include "OglCoreBackend/Gl3PassRenderer.h"
#include "OglCoreBackend/Gl3ShaderProgram.h"
#include "OglCoreBackend/Gl3SubmeshRenderer.h"
#include "OglCoreBackend/Gl3TextureEnvironmentRenderer.h"
#include "OglCoreBackend/Gl3TextureRenderer.h"
#include "OglCoreBackend/Gl3VboVertexBuffer.h"
#include "OglCoreBackend/Gl3WindowRenderer.h"
#include "OglCoreBackend/GlTextureBufferObject.h"

#include "GlCommon/CgGlShaderProgram.h"
#include "GlCommon/GlCameraRenderer.h"
#include "GlCommon/GlVboIndexBuffer.h"

#include "Trivet3D/main/Logger.h"
#include "Trivet3D/material/HlslShaderObject.h"
#include "Trivet3D/material/HlslShaderProgram.h"
#include "Trivet3D/render_system/BufferManager.h"
#include "Trivet3D/render_system/LightRenderer.h"

using Trivet::String;

namespace Trivet3D
{
	namespace
	{
		String const Stars( std::string( 40, '*' ).c_str() );

		// Makes an R, registers it and answers it as its base B. When BufferManager refuses it the
		// result is empty, so callers of the _create...Buffer methods must test for null.
		template< class B, class R, typename ... Args >
		std::shared_ptr< B > CreateBuffer( Args && ... p_args )
		{
			std::shared_ptr< B > l_pReturn( new R( std::forward< Args >( p_args )... ) );

			if ( !BufferManager::AddBuffer( l_pReturn ) )
			{
				l_pReturn.reset();
			}

			return l_pReturn;
		}
	}

	OglCoreBackend::OglCoreBackend( SceneManager * p_pSceneManager )
		: GlRenderSystem( p_pSceneManager )
		, m_bDefaultFailed( false )
		, m_bOverlayFailed( false )
		, m_bDrawingOverlays( false )
		, m_bOverlayVertexColour( false )
	{
		Logger::LogMessage( String( "OglCoreBackend :: OglCoreBackend" ) );
	}

	OglCoreBackend::~OglCoreBackend()
	{
		// Programs are released ahead of the base clean-up. A Delete call made earlier does no
		// harm here: the pointers are then empty and the release only resets flags and caches.
		_releasePrograms();
		GlRenderSystem::Delete();
		// The next render system of the process starts from nothing.
		_resetProcessState();
	}

	OglCoreBackend * OglCoreBackend::GetSingletonPtr()
	{
		// Null when there is no render system or when it belongs to another back-end, so the
		// result must be tested.
		return dynamic_cast< OglCoreBackend * >( RenderSystem::GetSingletonPtr() );
	}

	Gl3Context * OglCoreBackend::GetMainContext()const
	{
		return dynamic_cast< Gl3Context * >( RenderSystem::GetMainContext() );
	}

	Gl3Context * OglCoreBackend::GetCurrentContext()const
	{
		return dynamic_cast< Gl3Context * >( RenderSystem::GetCurrentContext() );
	}

	Gl3ShaderProgram * OglCoreBackend::GetCurrentShaderProgram()const
	{
		return dynamic_cast< Gl3ShaderProgram * >( RenderSystem::GetCurrentShaderProgram() );
	}

	void OglCoreBackend::Initialise()
	{
		Logger::LogMessage( String( "OglCoreBackend :: Initialise" ) );

		// The flag is static, shared by the whole process: once it is set, a second call loads
		// nothing again.
		if ( sm_initialised )
		{
			return;
		}

		Logger::LogMessage( Stars );
		Logger::LogMessage( String( "Initialising OpenGL" ) );
		InitOpenGlExtensions();
		Logger::LogMessage( String( "OpenGL Initialisation Ended" ) );
		Logger::LogMessage( Stars );

		if ( !GLEW_VERSION_3_0 )
		{
			// Nothing is forced: a host may try another back-end in this process.
			Logger::LogError( String( "No support of OpenGL 3.x or higher" ), true );
			return;
		}

		// The flags are set only past the version check, so a refused start leaves them untouched.
		// sm_initialised also opens the way to _buildProgram.
		sm_useMultiTexturing = true;
		sm_useVertexBufferObjects = true;
		sm_forceShaders = true;
		sm_initialised = true;
		GlPipeline::InitFunctions();
	}

	void OglCoreBackend::Delete()
	{
		_releasePrograms();
		GlRenderSystem::Delete();
	}

	void OglCoreBackend::BeginOverlaysRendering()
	{
		// The base call comes first, then the depth test goes off, so overlays are drawn over the
		// scene whatever depth it left.
		RenderSystem::BeginOverlaysRendering();
		glDisable( GL_DEPTH_TEST );
		m_bDrawingOverlays = true;
	}

	void OglCoreBackend::RenderAmbientLight( Trivet::Math::Colour const & p_clColour )
	{
		// The table keeps the colour for programs bound later; the one already bound would miss
		// it, so it is also written there directly. A Cg program is not a Gl3ShaderProgram and
		// needs its own cast.
		m_lightTable.SetAmbient( p_clColour );

		if ( Gl3ShaderProgram * l_pProgram = GetCurrentShaderProgram() )
		{
			l_pProgram->SetAmbientLight( p_clColour );
		}
		else if ( CgGlShaderProgram * l_pCgProgram = dynamic_cast< CgGlShaderProgram * >( RenderSystem::GetCurrentShaderProgram() ) )
		{
			l_pCgProgram->SetAmbientLight( p_clColour );
		}
	}

	void OglCoreBackend::SetCurrentShaderProgram( ShaderProgramBase * p_pProgram )
	{
		// Setting the same program again costs nothing: the lights are not rewritten and the
		// matrix functions stay as they are.
		if ( p_pProgram == RenderSystem::GetCurrentShaderProgram() )
		{
			return;
		}

		RenderSystem::SetCurrentShaderProgram( p_pProgram );

		if ( p_pProgram )
		{
			// The renderers are held weakly, so this list does not keep them alive; those already
			// destroyed fail to lock and are passed over.
			for ( std::weak_ptr< LightRenderer > const & l_pWeak : m_arrayLightRenderers )
			{
				if ( std::shared_ptr< LightRenderer > l_pRenderer = l_pWeak.lock() )
				{
					l_pRenderer->Initialise();
				}
			}
		}

		GlPipeline::InitFunctions();
	}

	std::shared_ptr< Gl3ShaderProgram > OglCoreBackend::GetDefaultProgram()
	{
		// A failed build is remembered, otherwise each draw would compile the same broken shaders
		// again. A call made before Initialise gets null without setting the flag, so a later call
		// can still succeed.
		if ( !m_pDefaultProgram && !m_bDefaultFailed )
		{
			m_pDefaultProgram = _buildProgram( Gl3BuiltinShaders::DefaultVertex, Gl3BuiltinShaders::DefaultFragment, m_bDefaultFailed );

			if ( m_pDefaultProgram )
			{
				m_pDefaultProgram->SetEyeSpaceLights( true );
			}
		}

		return m_pDefaultProgram;
	}

	std::shared_ptr< Gl3ShaderProgram > OglCoreBackend::GetOverlayProgram()
	{
		if ( !m_pOverlayProgram && !m_bOverlayFailed )
		{
			m_pOverlayProgram = _buildProgram( Gl3BuiltinShaders::OverlayVertex, Gl3BuiltinShaders::OverlayFragment, m_bOverlayFailed );
		}

		return m_pOverlayProgram;
	}

	std::shared_ptr< Gl3ShaderProgram > OglCoreBackend::GetBuiltinProgram()
	{
		return m_bDrawingOverlays ? GetOverlayProgram() : GetDefaultProgram();
	}

	void OglCoreBackend::SetBuiltinSwitches( Gl3ShaderProgram const & p_program, bool p_bTextured )
	{
		// Slot 1 is the overlay program; another program falls to slot 0.
		Switches & l_switches = m_switches[&p_program == m_pOverlayProgram.get() ? 1 : 0];
		GLuint const l_uiProgram = p_program.GetProgramObject();

		// A different GL name means a rebuilt program, whose locations and values are unknown: the
		// slot is cleared and the locations are looked up once.
		if ( l_switches.m_uiProgram != l_uiProgram )
		{
			l_switches = Switches();
			l_switches.m_uiProgram = l_uiProgram;
			l_switches.m_iTextured = glGetUniformLocation( l_uiProgram, "in_Textured" );
			l_switches.m_iVertexColour = glGetUniformLocation( l_uiProgram, "in_VertexColour" );
		}

		int const l_iTextured = p_bTextured ? 1 : 0;
		int const l_iVertexColour = m_bOverlayVertexColour ? 1 : 0;

		// glUniform1i writes to the program in use, so p_program must be bound already. A location
		// of -1 means the shader has no such switch. The stored value starts at -1, which differs
		// from both 0 and 1, so the first call uploads; a second textured draw finds 1 equal to 1
		// and skips GL.
		if ( l_switches.m_iTextured != -1 && l_switches.m_iTexturedValue != l_iTextured )
		{
			glUniform1i( l_switches.m_iTextured, l_iTextured );
			l_switches.m_iTexturedValue = l_iTextured;
		}

		if ( l_switches.m_iVertexColour != -1 && l_switches.m_iVertexColourValue != l_iVertexColour )
		{
			glUniform1i( l_switches.m_iVertexColour, l_iVertexColour );
			l_switches.m_iVertexColourValue = l_iVertexColour;
		}
	}

	void OglCoreBackend::EndOverlaysRendering()
	{
		RenderSystem::EndOverlaysRendering();
		m_bDrawingOverlays = false;
	}

	// Compiles and links from source text, hence the three empty file names. p_bFailed is raised
	// only when linking fails and is left alone otherwise.
	std::shared_ptr< Gl3ShaderProgram > OglCoreBackend::_buildProgram( char const * p_szVertex, char const * p_szFragment, bool & p_bFailed )
	{
		std::shared_ptr< Gl3ShaderProgram > l_pReturn;

		// Without loaded GL functions nothing can be compiled; this is not counted as a failed
		// build.
		if ( !sm_initialised )
		{
			return l_pReturn;
		}

		l_pReturn = std::make_shared< Gl3ShaderProgram >( String(), String(), String() );
		l_pReturn->SetVertexText( String( p_szVertex ) );
		l_pReturn->SetFragmentText( String( p_szFragment ) );
		l_pReturn->Initialise();

		if ( !l_pReturn->IsLinked() )
		{
			Logger::LogError( "OglCoreBackend :: _buildProgram - A built-in program does not build: %s", l_pReturn->GetLinkerLog().c_str() );
			l_pReturn.reset();
			p_bFailed = true;
		}

		return l_pReturn;
	}

	// The HLSL factories answer empty pointers, as OpenGL does not take HLSL; callers must expect
	// null.
	std::shared_ptr< HlslShaderObject > OglCoreBackend::_createHlslVertexShader()
	{
		return std::shared_ptr< HlslShaderObject >();
	}

	std::shared_ptr< HlslShaderObject > OglCoreBackend::_createHlslFragmentShader()
	{
		return std::shared_ptr< HlslShaderObject >();
	}

	std::shared_ptr< HlslShaderObject > OglCoreBackend::_createHlslGeometryShader()
	{
		return std::shared_ptr< HlslShaderObject >();
	}

	std::shared_ptr< GlslShaderProgram > OglCoreBackend::_createGlslShaderProgram( String const & p_strVertexFile, String const & p_strFragmentFile, String const & p_strGeometryFile )
	{
		// The concrete type matters: GetCurrentShaderProgram casts to it and answers null for a
		// program of another class.
		return std::make_shared< Gl3ShaderProgram >( p_strVertexFile, p_strFragmentFile, p_strGeometryFile );
	}

	std::shared_ptr< HlslShaderProgram > OglCoreBackend::_createHlslShaderProgram( String const &, String const &, String const & )
	{
		return std::shared_ptr< HlslShaderProgram >();
	}

	std::shared_ptr< SubmeshRenderer > OglCoreBackend::_createSubmeshRenderer()
	{
		return std::make_shared< Gl3SubmeshRenderer >( m_pSceneManager );
	}

	std::shared_ptr< TextureEnvironmentRenderer > OglCoreBackend::_createTexEnvRenderer()
	{
		return std::make_shared< Gl3TextureEnvironmentRenderer >( m_pSceneManager );
	}

	std::shared_ptr< TextureRenderer > OglCoreBackend::_createTextureRenderer()
	{
		return std::make_shared< Gl3TextureRenderer >( m_pSceneManager );
	}

	std::shared_ptr< PassRenderer > OglCoreBackend::_createPassRenderer()
	{
		return std::make_shared< Gl3PassRenderer >( m_pSceneManager );
	}

	std::shared_ptr< CameraRenderer > OglCoreBackend::_createCameraRenderer()
	{
		return std::make_shared< GlCameraRenderer >( m_pSceneManager );
	}

	std::shared_ptr< LightRenderer > OglCoreBackend::_createLightRenderer()
	{
		return std::make_shared< Gl3LightRenderer >( m_pSceneManager );
	}

	std::shared_ptr< WindowRenderer > OglCoreBackend::_createWindowRenderer()
	{
		return std::make_shared< Gl3WindowRenderer >( m_pSceneManager );
	}

	std::shared_ptr< OverlayRenderer > OglCoreBackend::_createOverlayRenderer()
	{
		return std::make_shared< Gl3OverlayRenderer >( m_pSceneManager );
	}

	std::shared_ptr< IndexBuffer > OglCoreBackend::_createIndexBuffer()
	{
		return CreateBuffer< IndexBuffer, GlVboIndexBuffer >();
	}

	std::shared_ptr< VertexBuffer > OglCoreBackend::_createVertexBuffer( BufferElementDeclaration const * p_pElements, uint32_t p_uiCount )
	{
		return CreateBuffer< VertexBuffer, Gl3VboVertexBuffer >( p_pElements, p_uiCount );
	}

	std::shared_ptr< TextureBufferObject > OglCoreBackend::_createTextureBuffer()
	{
		return CreateBuffer< TextureBufferObject, GlTextureBufferObject >();
	}

	void OglCoreBackend::_releasePrograms()
	{
		// The loop walks over the addresses of the members, so that reset empties the members
		// themselves and not copies.
		for ( std::shared_ptr< Gl3ShaderProgram > * l_ppProgram : { &m_pDefaultProgram, &m_pOverlayProgram } )
		{
			// The render system holds the current program as a plain pointer, which would dangle
			// after the reset. The base setter is called directly, which leaves out the matrix
			// function reinstall of the override.
			if ( *l_ppProgram && RenderSystem::GetCurrentShaderProgram() == l_ppProgram->get() )
			{
				RenderSystem::SetCurrentShaderProgram( nullptr );
			}

			l_ppProgram->reset();
		}

		// With the failure flags down, the programs can be tried again after a new Initialise.
		m_bDefaultFailed = false;
		m_bOverlayFailed = false;
		// GL can give a later program the same name; a slot kept from before would then match it
		// and serve stale locations.
		m_switches[0] = Switches();
		m_switches[1] = Switches();
	}
}
