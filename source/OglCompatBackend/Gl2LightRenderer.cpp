/*
 * Writes every light setting twice when shaders are in use: first through the inherited
 * fixed-function call, then into the light table shared through the render system. The class hangs
 * its own functions into the callback pointers it inherits, so code that calls through those
 * pointers reaches both destinations. Each function asks IsTableWritten at the moment of the call,
 * so a change of shader use takes effect with the next value written.
 */
#include "OglCompatBackend/Gl2LightRenderer.h"

#include "OglCompatBackend/OglCompatBackend.h"

using Trivet::Math::Colour;
using Trivet::Math::Point;
using Trivet::Math::SquareMatrix;

namespace Trivet3D
{
	Gl2LightRenderer::Gl2LightRenderer( SceneManager * p_pSceneManager )
		: GlTableLightRenderer( p_pSceneManager )
	{
		// Runs after the base constructor, so these pointers replace whatever that one installed.
		_installCallbacks();
	}

	Gl2LightRenderer::~Gl2LightRenderer()
	{
	}

	void Gl2LightRenderer::Initialise()
	{
		// The base goes first: any callbacks it sets are then overwritten by the next call, and
		// the table writes are not lost.
		GlTableLightRenderer::Initialise();
		_installCallbacks();
	}

	bool Gl2LightRenderer::IsTableWritten()
	{
		return RenderSystem::UseShaders();
	}

	void Gl2LightRenderer::_installCallbacks()
	{
		// The casts turn pointers to members of this class into the callback types. They may only
		// be called on a Gl2LightRenderer, which holds as each object fills its own pointers. A
		// callback left out here would keep its earlier target and miss the table.
		m_pfnEnable = static_cast< VoidFunction >( &Gl2LightRenderer::_enable2 );
		m_pfnDisable = static_cast< VoidFunction >( &Gl2LightRenderer::_disable2 );
		m_pfnAmbient = static_cast< ColourFunction >( &Gl2LightRenderer::_applyAmbient2 );
		m_pfnDiffuse = static_cast< ColourFunction >( &Gl2LightRenderer::_applyDiffuse2 );
		m_pfnSpecular = static_cast< ColourFunction >( &Gl2LightRenderer::_applySpecular2 );
		m_pfnOrientation = static_cast< MatrixFunction >( &Gl2LightRenderer::_applyOrientation2 );
		m_pfnPosition = static_cast< PointFunction >( &Gl2LightRenderer::_applyPosition2 );
		m_pfnConstantAtt = static_cast< FloatFunction >( &Gl2LightRenderer::_applyConstantAtt2 );
		m_pfnLinearAtt = static_cast< FloatFunction >( &Gl2LightRenderer::_applyLinearAtt2 );
		m_pfnQuadraticAtt = static_cast< FloatFunction >( &Gl2LightRenderer::_applyQuadraticAtt2 );
		m_pfnExponent = static_cast< FloatFunction >( &Gl2LightRenderer::_applyExponent2 );
		m_pfnCutOff = static_cast< FloatFunction >( &Gl2LightRenderer::_applyCutOff2 );
	}

	GlLightTable * Gl2LightRenderer::_table()const
	{
		OglCompatBackend * l_pRenderSystem = OglCompatBackend::GetSingletonPtr();
		// Null while there is no render system, for instance before it is created.
		return l_pRenderSystem ? &l_pRenderSystem->GetLightTable() : nullptr;
	}

	void Gl2LightRenderer::_enable2()
	{
		// The fixed-function light is switched on whether or not shaders are in use, so passes
		// drawn without a program are lit too.
		_enable();

		if ( IsTableWritten() )
		{
			_enableTable();
		}
	}

	void Gl2LightRenderer::_disable2()
	{
		_disable();

		if ( IsTableWritten() )
		{
			_disableTable();
		}
	}

	void Gl2LightRenderer::_applyAmbient2( Colour const & p_colour )
	{
		_applyAmbient( p_colour );

		if ( IsTableWritten() )
		{
			_applyAmbientTable( p_colour );
		}
	}

	void Gl2LightRenderer::_applyDiffuse2( Colour const & p_colour )
	{
		_applyDiffuse( p_colour );

		if ( IsTableWritten() )
		{
			_applyDiffuseTable( p_colour );
		}
	}

	void Gl2LightRenderer::_applySpecular2( Colour const & p_colour )
	{
		_applySpecular( p_colour );

		if ( IsTableWritten() )
		{
			_applySpecularTable( p_colour );
		}
	}

	void Gl2LightRenderer::_applyPosition2( Point< float, 4 > const & p_position )
	{
		// Both destinations receive the same untransformed argument; any conversion is left to the
		// two inherited functions.
		_applyPosition( p_position );

		if ( IsTableWritten() )
		{
			_applyPositionTable( p_position );
		}
	}

	void Gl2LightRenderer::_applyOrientation2( SquareMatrix< float, 4 > const & p_matrix )
	{
		_applyOrientation( p_matrix );

		if ( IsTableWritten() )
		{
			_applyOrientationTable( p_matrix );
		}
	}

	void Gl2LightRenderer::_applyConstantAtt2( float p_fValue )
	{
		_applyConstantAtt( p_fValue );

		if ( IsTableWritten() )
		{
			_applyConstantAttTable( p_fValue );
		}
	}

	void Gl2LightRenderer::_applyLinearAtt2( float p_fValue )
	{
		_applyLinearAtt( p_fValue );

		if ( IsTableWritten() )
		{
			_applyLinearAttTable( p_fValue );
		}
	}

	void Gl2LightRenderer::_applyQuadraticAtt2( float p_fValue )
	{
		_applyQuadraticAtt( p_fValue );

		if ( IsTableWritten() )
		{
			_applyQuadraticAttTable( p_fValue );
		}
	}

	void Gl2LightRenderer::_applyExponent2( float p_fValue )
	{
		_applyExponent( p_fValue );

		if ( IsTableWritten() )
		{
			_applyExponentTable( p_fValue );
		}
	}

	void Gl2LightRenderer::_applyCutOff2( float p_fValue )
	{
		_applyCutOff( p_fValue );

		if ( IsTableWritten() )
		{
			_applyCutOffTable( p_fValue );
		}
	}
}
