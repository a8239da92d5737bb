/*
 * Sends a light's properties to a fixed-function light that is borrowed between Enable and
 * Disable. Enable obtains the index, the Apply methods use it, and Disable returns it, so Apply
 * calls made outside that span do nothing. The public methods check the index and the target, then
 * call through member pointers. The underscore methods behind those pointers rely on these checks
 * and make none themselves.
 */
#include "GlCommon/GlLightRenderer.h"

#include "Trivet3D/render_system/RenderSystem.h"
#include "Trivet3D/scene/Light.h"
#include "Trivet3D/scene/SceneNode.h"

#include <GL/glew.h>

using namespace Trivet::Math;

namespace Trivet3D
{
	GlLightRenderer::GlLightRenderer( SceneManager * p_pSceneManager )
		: LightRenderer( p_pSceneManager )
		, m_iLightIndex( -1 )
	{
		// The callbacks have no value before this call. The qualified name shows that a derived
		// override is not reached from the constructor, so a derived class installs its callbacks
		// in its own.
		GlLightRenderer::Initialise();
	}

	GlLightRenderer::~GlLightRenderer()
	{
	}

	void GlLightRenderer::Initialise()
	{
		m_pfnEnable = &GlLightRenderer::_enable;
		m_pfnDisable = &GlLightRenderer::_disable;
		m_pfnAmbient = &GlLightRenderer::_applyAmbient;
		m_pfnDiffuse = &GlLightRenderer::_applyDiffuse;
		m_pfnSpecular = &GlLightRenderer::_applySpecular;
		m_pfnOrientation = &GlLightRenderer::_applyOrientation;
		m_pfnPosition = &GlLightRenderer::_applyPosition;
		m_pfnConstantAtt = &GlLightRenderer::_applyConstantAtt;
		m_pfnLinearAtt = &GlLightRenderer::_applyLinearAtt;
		m_pfnQuadraticAtt = &GlLightRenderer::_applyQuadraticAtt;
		m_pfnExponent = &GlLightRenderer::_applyExponent;
		m_pfnCutOff = &GlLightRenderer::_applyCutOff;
	}

	void GlLightRenderer::Enable()
	{
		RenderSystem * l_pRenderSystem = RenderSystem::GetSingletonPtr();
		// The result goes to OpenGL unchanged, so it has to be the GL_LIGHTi constant itself and
		// not a number from 0 to 7. A negative value means that no light was obtained.
		m_iLightIndex = l_pRenderSystem ? l_pRenderSystem->LockLight() : -1;

		if ( m_iLightIndex >= 0 )
		{
			( this->*m_pfnEnable )();
		}
	}

	void GlLightRenderer::Disable()
	{
		if ( RenderSystem * l_pRenderSystem = RenderSystem::GetSingletonPtr() )
		{
			// The light is given back before the callback runs, because _disable resets the index
			// and the number would be lost.
			l_pRenderSystem->UnlockLight( m_iLightIndex );
		}

		// Only _disable resets the index, so a callback installed in its place has to do the same,
		// or later Apply calls would still write to the returned light.
		if ( m_iLightIndex >= 0 )
		{
			( this->*m_pfnDisable )();
		}
	}

	void GlLightRenderer::ApplyAmbient()
	{
		if ( m_iLightIndex >= 0 && m_pTarget )
		{
			( this->*m_pfnAmbient )( m_pTarget->GetAmbient() );
		}
	}

	void GlLightRenderer::ApplyDiffuse()
	{
		if ( m_iLightIndex >= 0 && m_pTarget )
		{
			( this->*m_pfnDiffuse )( m_pTarget->GetDiffuse() );
		}
	}

	void GlLightRenderer::ApplySpecular()
	{
		if ( m_iLightIndex >= 0 && m_pTarget )
		{
			( this->*m_pfnSpecular )( m_pTarget->GetSpecular() );
		}
	}

	void GlLightRenderer::ApplyPosition()
	{
		if ( m_iLightIndex >= 0 && m_pTarget )
		{
			Point< float, 4 > l_position( m_pTarget->GetPositionType() );
			( this->*m_pfnPosition )( l_position );
		}
	}

	void GlLightRenderer::ApplyOrientation()
	{
		// The direction comes from the parent node's rotation, so a light without a parent sends
		// none.
		if ( m_iLightIndex >= 0 && m_pTarget && m_pTarget->GetParent() )
		{
			( this->*m_pfnOrientation )( m_pTarget->GetParent()->GetRotationMatrix() );
		}
	}

	// This and the following setters take their value from the caller, so they need a borrowed
	// light but no target.
	void GlLightRenderer::ApplyConstantAtt( float p_fConstant )
	{
		if ( m_iLightIndex >= 0 )
		{
			( this->*m_pfnConstantAtt )( p_fConstant );
		}
	}

	void GlLightRenderer::ApplyLinearAtt( float p_fLinear )
	{
		if ( m_iLightIndex >= 0 )
		{
			( this->*m_pfnLinearAtt )( p_fLinear );
		}
	}

	void GlLightRenderer::ApplyQuadraticAtt( float p_fQuadratic )
	{
		if ( m_iLightIndex >= 0 )
		{
			( this->*m_pfnQuadraticAtt )( p_fQuadratic );
		}
	}

	void GlLightRenderer::ApplyExponent( float p_fExponent )
	{
		if ( m_iLightIndex >= 0 )
		{
			( this->*m_pfnExponent )( p_fExponent );
		}
	}

	void GlLightRenderer::ApplyCutOff( float p_fCutOff )
	{
		if ( m_iLightIndex >= 0 )
		{
			( this->*m_pfnCutOff )( p_fCutOff );
		}
	}

	void GlLightRenderer::_enable()
	{
		glEnable( GLenum( m_iLightIndex ) );
	}

	void GlLightRenderer::_disable()
	{
		glDisable( GLenum( m_iLightIndex ) );
		m_iLightIndex = -1;
	}

	void GlLightRenderer::_applyAmbient( Colour const & p_colour )
	{
		// OpenGL reads four floats for a light colour, so the coordinates must include alpha.
		glLightfv( GLenum( m_iLightIndex ), GL_AMBIENT, p_colour.GetCoords() );
	}

	void GlLightRenderer::_applyDiffuse( Colour const & p_colour )
	{
		glLightfv( GLenum( m_iLightIndex ), GL_DIFFUSE, p_colour.GetCoords() );
	}

	void GlLightRenderer::_applySpecular( Colour const & p_colour )
	{
		glLightfv( GLenum( m_iLightIndex ), GL_SPECULAR, p_colour.GetCoords() );
	}

	void GlLightRenderer::_applyPosition( Point< float, 4 > const & p_position )
	{
		// OpenGL transforms the position by the modelview matrix current at this call, so that
		// matrix must be set beforehand. A fourth coordinate of 0 makes the light directional.
		glLightfv( GLenum( m_iLightIndex ), GL_POSITION, p_position.GetCoords() );
	}

	void GlLightRenderer::_applyOrientation( SquareMatrix< float, 4 > const & p_matrix )
	{
		SquareMatrix< float, 4 > l_matrix( p_matrix );
		glLightfv( GLenum( m_iLightIndex ), GL_SPOT_DIRECTION, l_matrix.const_ptr() );
	}

	void GlLightRenderer::_applyConstantAtt( float p_fValue )
	{
		// The three attenuation terms form one divisor, constant + linear * d + quadratic * d * d:
		// with 1, 0.5 and 0, a light at distance 2 is halved.
		glLightf( GLenum( m_iLightIndex ), GL_CONSTANT_ATTENUATION, p_fValue );
	}

	void GlLightRenderer::_applyLinearAtt( float p_fValue )
	{
		glLightf( GLenum( m_iLightIndex ), GL_LINEAR_ATTENUATION, p_fValue );
	}

	void GlLightRenderer::_applyQuadraticAtt( float p_fValue )
	{
		glLightf( GLenum( m_iLightIndex ), GL_QUADRATIC_ATTENUATION, p_fValue );
	}

	void GlLightRenderer::_applyExponent( float p_fValue )
	{
		glLightf( GLenum( m_iLightIndex ), GL_SPOT_EXPONENT, p_fValue );
	}

	void GlLightRenderer::_applyCutOff( float p_fValue )
	{
		// OpenGL accepts 0 to 90 degrees, or 180 for a light without a cone; another value raises
		// an error and leaves the previous setting.
		glLightf( GLenum( m_iLightIndex ), GL_SPOT_CUTOFF, p_fValue );
	}
}
