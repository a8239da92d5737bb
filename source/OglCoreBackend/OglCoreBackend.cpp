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
		, m_iDefaultTexturedLocation( -1 )
		, m_bDefaultFailed( false )
	{
		Logger::LogMessage( String( "OglCoreBackend :: OglCoreBackend" ) );
	}

	OglCoreBackend::~OglCoreBackend()
	{
		_releasePrograms();
		GlRenderSystem::Delete();
		// The next render system of the process starts from nothing.
		_resetProcessState();
	}

	OglCoreBackend * OglCoreBackend::GetSingletonPtr()
	{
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
		RenderSystem::BeginOverlaysRendering();
		glDisable( GL_DEPTH_TEST );
	}

	void OglCoreBackend::RenderAmbientLight( Trivet::Math::Colour const & p_clColour )
	{
		m_lightTable.SetAmbient( p_clColour );

		if ( Gl3ShaderProgram * l_pProgram = GetCurrentShaderProgram() )
		{
			l_pProgram->SetAmbientLight( p_clColour );
		}
	}

	void OglCoreBackend::SetCurrentShaderProgram( ShaderProgramBase * p_pProgram )
	{
		if ( p_pProgram == RenderSystem::GetCurrentShaderProgram() )
		{
			return;
		}

		RenderSystem::SetCurrentShaderProgram( p_pProgram );

		if ( p_pProgram )
		{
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
		if ( !m_pDefaultProgram && !m_bDefaultFailed && sm_initialised )
		{
			std::shared_ptr< Gl3ShaderProgram > l_pProgram = std::make_shared< Gl3ShaderProgram >( String(), String(), String() );
			l_pProgram->SetVertexText( String( Gl3BuiltinShaders::DefaultVertex ) );
			l_pProgram->SetFragmentText( String( Gl3BuiltinShaders::DefaultFragment ) );
			l_pProgram->SetEyeSpaceLights( true );
			l_pProgram->Initialise();

			if ( l_pProgram->IsLinked() )
			{
				m_pDefaultProgram = l_pProgram;
				m_iDefaultTexturedLocation = glGetUniformLocation( l_pProgram->GetProgramObject(), "in_Textured" );
			}
			else
			{
				Logger::LogError( "OglCoreBackend :: GetDefaultProgram - The built-in program does not build: %s", l_pProgram->GetLinkerLog().c_str() );
				m_bDefaultFailed = true;
			}
		}

		return m_pDefaultProgram;
	}

	void OglCoreBackend::SetDefaultTextured( bool p_bTextured )
	{
		if ( m_pDefaultProgram && m_iDefaultTexturedLocation != -1 )
		{
			glUniform1i( m_iDefaultTexturedLocation, p_bTextured ? 1 : 0 );
		}
	}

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
		if ( m_pDefaultProgram && RenderSystem::GetCurrentShaderProgram() == m_pDefaultProgram.get() )
		{
			RenderSystem::SetCurrentShaderProgram( nullptr );
		}

		m_pDefaultProgram.reset();
		m_iDefaultTexturedLocation = -1;
		m_bDefaultFailed = false;
	}
}
