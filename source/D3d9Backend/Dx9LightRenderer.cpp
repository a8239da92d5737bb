/*
 * Keeps one scene light in two forms, the device's D3DLIGHT9 and the shader light table's entry,
 * and sends both under the same index. Values are taken only while an index is held, normally from
 * Enable on; before that a setter changes nothing. Each setter updates both copies and then calls
 * _send, which writes the whole light and not just the changed part. Disable gives the index back
 * but keeps the values, so a later Enable can send them again under another index.
 */
#include "D3d9Backend/Dx9LightRenderer.h"

#include "D3d9Backend/D3d9Backend.h"
#include "D3d9Backend/Dx9Enum.h"

#include "Trivet3D/scene/Light.h"
#include "Trivet3D/scene/SceneNode.h"

#include "trivetutils/Colour.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

namespace Trivet3D
{
	namespace
	{
		// The four floats go in stored order into r, g, b and a.
		D3DCOLORVALUE ToColourValue( Trivet::Math::Colour const & p_colour )
		{
			float const * l_p = p_colour.GetCoords();
			return D3DCOLORVALUE{ l_p[0], l_p[1], l_p[2], l_p[3] };
		}

		// N comes from the destination array, so the source must hold at least that many floats: 4
		// for a colour or position, 16 for a rotation.
		template< std::size_t N >
		void Copy( float const * p_pValues, std::array< float, N > & p_array )
		{
			std::copy( p_pValues, p_pValues + N, p_array.begin() );
		}
	}

	Dx9LightRenderer::Dx9LightRenderer( SceneManager * p_pSceneManager )
		: LightRenderer( p_pSceneManager )
		, m_iIndex( -1 )
	{
		// Zeroing gives black colours and null cones; the fields that need another start value are
		// set after it.
		std::memset( &m_light, 0, sizeof( m_light ) );
		m_light.Range = 1000.0f;
		// A valid light from the start: a white-less directional light along +z, constant attenuation 1.
		m_light.Type = D3DLIGHT_DIRECTIONAL;
		m_light.Direction = D3DVECTOR{ 0.0f, 0.0f, 1.0f };
		m_light.Attenuation0 = 1.0f;
	}

	Dx9LightRenderer::~Dx9LightRenderer()
	{
	}

	void Dx9LightRenderer::Initialise()
	{
		// Lights stay fixed-function whatever the program's language.
	}

	void Dx9LightRenderer::Enable()
	{
		D3d9Backend * l_pRenderSystem = D3d9Backend::GetSingletonPtr();
		if ( !l_pRenderSystem )
		{
			return;
		}
		// An index already held is kept, so enabling twice does not take a second light from the
		// pool. If LockLight returns a negative value, the light stays off and a later Enable
		// tries again.
		if ( m_iIndex < 0 )
		{
			m_iIndex = l_pRenderSystem->LockLight();
		}
		if ( m_iIndex >= 0 )
		{
			if ( m_pTarget )
			{
				// The type is read again here because the setters do nothing while no index is
				// held.
				m_light.Type = Dx9Enum::GetLightType( m_pTarget->GetLightType() );
			}
			_send();
			if ( IDirect3DDevice9 * l_pDevice = D3d9Backend::GetDevice() )
			{
				l_pDevice->LightEnable( DWORD( m_iIndex ), TRUE );
			}
		}
	}

	void Dx9LightRenderer::Disable()
	{
		D3d9Backend * l_pRenderSystem = D3d9Backend::GetSingletonPtr();
		if ( m_iIndex < 0 || !l_pRenderSystem )
		{
			return;
		}
		// The index is needed by the pool, the table and the device in turn, so it is cleared
		// last.
		l_pRenderSystem->UnlockLight( m_iIndex );
		l_pRenderSystem->GetLightTable().SwitchOff( m_iIndex );
		if ( IDirect3DDevice9 * l_pDevice = D3d9Backend::GetDevice() )
		{
			l_pDevice->LightEnable( DWORD( m_iIndex ), FALSE );
		}
		m_iIndex = -1;
	}

	void Dx9LightRenderer::_send()
	{
		if ( m_iIndex < 0 )
		{
			return;
		}
		if ( IDirect3DDevice9 * l_pDevice = D3d9Backend::GetDevice() )
		{
			l_pDevice->SetLight( DWORD( m_iIndex ), &m_light );
		}
		if ( D3d9Backend * l_pRenderSystem = D3d9Backend::GetSingletonPtr() )
		{
			// SwitchOff clears the flag in the table's copy only; setting it here makes any light
			// sent count as lit.
			m_tableLight.m_bOn = true;
			l_pRenderSystem->GetLightTable().SetLight( m_iIndex, m_tableLight );
		}
	}

	void Dx9LightRenderer::ApplyAmbient()
	{
		if ( m_iIndex >= 0 && m_pTarget )
		{
			m_light.Ambient = ToColourValue( m_pTarget->GetAmbient() );
			Copy( m_pTarget->GetAmbient().GetCoords(), m_tableLight.m_ambient );
			_send();
		}
	}

	void Dx9LightRenderer::ApplyDiffuse()
	{
		if ( m_iIndex >= 0 && m_pTarget )
		{
			m_light.Diffuse = ToColourValue( m_pTarget->GetDiffuse() );
			Copy( m_pTarget->GetDiffuse().GetCoords(), m_tableLight.m_diffuse );
			_send();
		}
	}

	void Dx9LightRenderer::ApplySpecular()
	{
		if ( m_iIndex >= 0 && m_pTarget )
		{
			m_light.Specular = ToColourValue( m_pTarget->GetSpecular() );
			Copy( m_pTarget->GetSpecular().GetCoords(), m_tableLight.m_specular );
			_send();
		}
	}

	void Dx9LightRenderer::ApplyPosition()
	{
		if ( m_iIndex < 0 || !m_pTarget )
		{
			return;
		}
		Trivet::Math::Point< float, 4 > l_position( m_pTarget->GetPositionType() );
		float const * l_p = l_position.GetCoords();
		Copy( l_p, m_tableLight.m_position );
		m_light.Type = Dx9Enum::GetLightType( m_pTarget->GetLightType() );
		// Type 0 is the directional light: its x, y and z are a direction and are normalised. For
		// example (0, 3, 4, 0) has length 5 and gives (0, 0.6, 0.8). A vector of almost no length
		// leaves the previous direction in place, which avoids a division by zero.
		if ( m_pTarget->GetLightType() != 0 )
		{
			m_light.Position = D3DVECTOR{ l_p[0], l_p[1], l_p[2] };
		}
		else
		{
			float l_fLength = std::sqrt( l_p[0] * l_p[0] + l_p[1] * l_p[1] + l_p[2] * l_p[2] + l_p[3] * l_p[3] );
			if ( l_fLength > std::numeric_limits< float >::epsilon() )
			{
				m_light.Direction = D3DVECTOR{ l_p[0] / l_fLength, l_p[1] / l_fLength, l_p[2] / l_fLength };
			}
		}
		_send();
	}

	void Dx9LightRenderer::ApplyOrientation()
	{
		if ( m_iIndex < 0 || !m_pTarget || !m_pTarget->GetParent() )
		{
			return;
		}
		// The node's rotation of +z (its third column in the engine's storage) is the spot's direction.
		float const * l_m = m_pTarget->GetParent()->GetRotationMatrix().const_ptr();
		Copy( l_m, m_tableLight.m_orientation );
		float l_x = l_m[8];
		float l_y = l_m[9];
		float l_z = l_m[10];
		// A null column keeps the last direction on the device, while the table has already taken
		// the matrix as it is.
		if ( l_x * l_x + l_y * l_y + l_z * l_z > std::numeric_limits< float >::epsilon() )
		{
			m_light.Direction = D3DVECTOR{ l_x, l_y, l_z };
		}
		_send();
	}

	void Dx9LightRenderer::ApplyConstantAtt( float p_fConstant )
	{
		if ( m_iIndex >= 0 )
		{
			m_light.Attenuation0 = p_fConstant;
			m_tableLight.m_attenuation[0] = p_fConstant;
			_send();
		}
	}

	void Dx9LightRenderer::ApplyLinearAtt( float p_fLinear )
	{
		if ( m_iIndex >= 0 )
		{
			m_light.Attenuation1 = p_fLinear;
			m_tableLight.m_attenuation[1] = p_fLinear;
			_send();
		}
	}

	void Dx9LightRenderer::ApplyQuadraticAtt( float p_fQuadratic )
	{
		if ( m_iIndex >= 0 )
		{
			m_light.Attenuation2 = p_fQuadratic;
			m_tableLight.m_attenuation[2] = p_fQuadratic;
			_send();
		}
	}

	void Dx9LightRenderer::ApplyExponent( float p_fExponent )
	{
		if ( m_iIndex >= 0 )
		{
			m_light.Falloff = p_fExponent;
			m_tableLight.m_fExponent = p_fExponent;
			_send();
		}
	}

	void Dx9LightRenderer::ApplyCutOff( float p_fCutOff )
	{
		if ( m_iIndex >= 0 )
		{
			// The half angle is doubled and turned into radians, then held between 0 and pi, the
			// range Direct3D accepts for Phi. A cut-off of 45 gives about 1.571; 180 would give 2
			// pi and is held at pi. The table keeps the degrees unclamped.
			float l_fPhi = std::min( 3.14159265f, std::max( 0.0f, 2.0f * p_fCutOff * 3.14159265f / 180.0f ) );
			m_light.Phi = l_fPhi;
			m_light.Theta = l_fPhi;
			m_tableLight.m_fCutOff = p_fCutOff;
			_send();
		}
	}
}
